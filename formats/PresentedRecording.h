#pragma once

#include "recording/ByteSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// A recording of another format presented as the bytes of an export file: the header and the
// channel records the format maps (laid out once, at the open), then frames in the export file's
// order, made from the foreign file a stretch at a time whenever they are read, so the whole file
// is never in memory. Every reader of the store (the open, sections, the overview, the exports)
// reads it as it reads an export file.
//
// The file itself stays checked as an export file is: each read first asks the file opened with
// the expected identity whether it is still the one opened.
class PresentedRecording : public RecordingBytes {
public:
    bool isOpen() const override { return open_; }
    const std::string& openError() const override { return openError_; }
    const FileIdentity& identity() const override { return identity_; }
    std::string refusal() const override { return refused_ ? openError_ : std::string(); }
    std::size_t readAt(int64_t offset, unsigned char* out, std::size_t size) override;

protected:
    PresentedRecording(const std::string& path, const FileIdentity& expected);
    // Whether the file opened; when not, openError() and changed() say why.
    bool fileOpened() const { return file_.isOpen(); }
    // The file itself as found at the open.
    const FileIdentity& fileIdentity() const { return file_.identity(); }
    void refuse(std::string reason);
    // Ready to be read: prefix holds the header and the records, the frames follow it.
    void present(std::vector<unsigned char> prefix, int channels, int64_t frames);

    // Frames [from, to) of every presented channel, channel-interleaved, in raw units, into frames
    // (room for (to - from) x channels values; every one is written). False with the reason when
    // they cannot be made (an unreadable file, a value the store cannot hold).
    virtual bool readFrames(int64_t from, int64_t to, int16_t* frames, std::string& error) = 0;

private:
    FileByteSource file_;
    bool open_ = false;
    bool refused_ = false;
    std::string openError_;
    FileIdentity identity_;
    std::vector<unsigned char> prefix_;
    int channels_ = 0;
    int64_t frames_ = 0;
    std::vector<int16_t> block_;
};

}  // namespace velundia
