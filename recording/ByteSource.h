#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velundia {

// What a reader says when the file at the recording's path is no longer the file it opened.
extern const char* const FileChangedMessage;

// Random-access reading of an export file's bytes, from disk or from memory, so that both
// are read by the same routine. A range past the end yields fewer bytes; a range the system
// could not read yields fewer bytes too, and failed() then tells the two apart.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to size bytes starting at the absolute offset; returns how many were there.
    virtual std::size_t readAt(int64_t offset, unsigned char* out, std::size_t size) = 0;

    // Whether a read stopped at an error instead of the end; the first such error is kept.
    bool failed() const { return failed_; }
    // The byte the failing read could not deliver, and the system's reason.
    int64_t failedAt() const { return failedAt_; }
    const std::string& failureReason() const { return failureReason_; }
    // The read was refused because the file is not the one that was opened.
    bool changed() const { return changed_; }
    // One line for the user: "read error at byte N: reason", or FileChangedMessage.
    std::string failureMessage() const;

protected:
    void fail(int64_t at, std::string reason);
    void failChanged(int64_t at);
    // A failure whose reason is the whole message (a source that makes its bytes says why it
    // could not make them; no byte of the file names the place).
    void failStated(int64_t at, std::string message);

private:
    bool failed_ = false;
    bool changed_ = false;
    bool stated_ = false;
    int64_t failedAt_ = 0;
    std::string failureReason_;
};

class MemoryByteSource final : public ByteSource {
public:
    MemoryByteSource(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t readAt(int64_t offset, unsigned char* out, std::size_t size) override;

private:
    const unsigned char* data_;
    std::size_t size_;
};

// The hash of a file's first bytes: 64-bit FNV-1a (prime 1099511628211) from offsetBasis over
// the bytes, then XOR the count of bytes.
constexpr uint64_t Fnv1aOffsetBasis = 14695981039346656037ULL;  // the standard FNV-1a 64-bit basis
// The basis older readings files were saved with (the standard one without its last digit).
constexpr uint64_t LegacyFnv1aOffsetBasis = 1469598103934665603ULL;
uint64_t headFnv1a(const unsigned char* bytes, std::size_t count, uint64_t offsetBasis = Fnv1aOffsetBasis);

// Which file a path named when a recording was opened: later reads compare the file they find
// with it, so that a recording renamed over or rewritten in place is never read with the layout
// of the one that was opened.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;  // -1: not known, nothing is compared
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    uint64_t headHash = 0;        // of the first headBytes bytes (headFnv1a)
    uint64_t legacyHeadHash = 0;  // the same with LegacyFnv1aOffsetBasis, as older readings files hold it
    int64_t headBytes = 0;
    bool known() const { return size >= 0; }
};

// The bytes of the recording at a path in the export file's layout: the file itself, or a
// recording of another format presented in that layout (see RecordingOpener). identity() is the
// file's, but for its size: the size of the bytes presented.
class RecordingBytes : public ByteSource {
public:
    // Check isOpen(); openError() then holds the reason.
    virtual bool isOpen() const = 0;
    virtual const std::string& openError() const = 0;
    virtual const FileIdentity& identity() const = 0;
    // Not open because the file is of a format it reads but cannot be shown: the reason.
    virtual std::string refusal() const { return {}; }
};

// Reads a file opened read-only, unbuffered: each range is one seek and as many system reads
// as it takes, so an error is placed at the byte where it happened.
//
// Opened with the identity the file had when the recording was opened, it refuses a file that
// is no longer that one, at the open and before every read: another file (device and inode),
// the same one rewritten (its first bytes differ after its size or time changed), or the same
// one written in place (its modification time changed while its size did not, since it was
// last seen). A file that only grew or was cut short is still read; the readers say where it
// now ends.
class FileByteSource final : public RecordingBytes {
public:
    // Check isOpen(); openError() then holds the system's reason.
    explicit FileByteSource(const std::string& path);
    FileByteSource(const std::string& path, const FileIdentity& expected);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    bool isOpen() const override { return fd_ >= 0; }
    const std::string& openError() const override { return openError_; }
    // The file as it was found at the open (its size then), to be checked against later.
    const FileIdentity& identity() const override { return identity_; }
    std::size_t readAt(int64_t offset, unsigned char* out, std::size_t size) override;

private:
    bool stillTheFile(int64_t offset);

    int fd_ = -1;
    std::string openError_;
    FileIdentity identity_;  // what was found at the open
    FileIdentity expected_;  // what the file must still be; not known: anything goes
    FileIdentity lastSeen_;  // the last state found to be the expected file
};

}  // namespace velundia
