#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace velundia {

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

protected:
    void fail(int64_t at, std::string reason);

private:
    bool failed_ = false;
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

// Reads a file opened read-only, unbuffered: each range is one seek and as many system reads
// as it takes, so an error is placed at the byte where it happened.
class FileByteSource final : public ByteSource {
public:
    // Check isOpen(); openError() then holds the system's reason.
    explicit FileByteSource(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    const std::string& openError() const { return openError_; }
    std::size_t readAt(int64_t offset, unsigned char* out, std::size_t size) override;

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string openError_;
};

}  // namespace velundia
