#pragma once

#include "recording/ByteSource.h"
#include "recording/ExportHeader.h"
#include "recording/FrameSource.h"
#include "recording/RecordingBytes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velundia {

// Every frame of an export file, read straight from the file: frame s lies at
// waveformOffset + 2 x channelCount x s, and frames 0..samplesPerChannel-1 are the recording.
// Bytes the file does not hold read as 0, as they do when the file is opened, and framesHeld()
// says where the file's whole frames end; bytes the system cannot read are an error, never zeros.
class ExportFileFrames final : public FrameSource {
public:
    // Opens path read-only; the counts and offset come from its header. Null with a reason
    // when the file cannot be opened, or is no longer the file `opened` describes (when known).
    static std::unique_ptr<ExportFileFrames> open(const std::string& path, const ExportHeader& header,
                                                  std::string& error, const FileIdentity& opened = {});
    // The same over a file's bytes in memory (kept by the caller while the frames are read), as
    // the reader's readExportBytes reads them: for the fuzzers, which need no file on disk.
    static std::unique_ptr<ExportFileFrames> fromBytes(const unsigned char* data, std::size_t size,
                                                       const ExportHeader& header, std::string& error);

    int channelCount() const override { return channels_; }
    int64_t frameCount() const override { return frames_; }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) override;
    int64_t framesHeld() const override { return held_; }

private:
    explicit ExportFileFrames(std::unique_ptr<ByteSource> bytes) : file_(std::move(bytes)) {}
    // The counts and offset from the header and the frames the bytes hold; false with a reason.
    bool layOut(const ExportHeader& header, int64_t byteCount, std::string& error);
    std::unique_ptr<ByteSource> file_;
    int channels_ = 0;
    int64_t frames_ = 0;
    int64_t held_ = 0;
    int64_t waveformOffset_ = 0;
};

}  // namespace velundia
