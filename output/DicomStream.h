#pragma once

// Inside the DICOM writer only: DCMTK's stream classes over a FrameSource, so that the waveform
// samples are read from the recording while the object is written, a block at a time, instead
// of being held in memory.
#include "output/RecordingExport.h"
#include "recording/FrameSource.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcistrma.h>
#include <dcmtk/dcmdata/dcostrma.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velundia {

// Frames [from, from + frames) of a source as the little-endian bytes of an interleaved
// multiplex group. A read failure or a stop from progress is kept and makes the stream bad.
class FrameBytes {
public:
    FrameBytes(FrameSource& source, int64_t from, int64_t frames, ExportProgress progress, int64_t progressBase,
               int64_t progressTotal);
    int64_t size() const { return frames_ * frameBytes_; }
    // Up to length bytes from byte offset at; 0 at the end or on failure.
    int64_t copy(int64_t at, unsigned char* to, int64_t length);
    bool failed() const { return failed_; }
    bool cancelled() const { return cancelled_; }
    const std::string& error() const { return error_; }

private:
    bool load(int64_t frame);
    FrameSource& source_;
    int64_t from_, frames_, frameBytes_;
    ExportProgress progress_;
    int64_t progressBase_, progressTotal_;
    int64_t blockFirst_ = -1;  // the frames in block_: [blockFirst_, blockFirst_ + blockFrames_)
    int64_t blockFrames_ = 0;
    std::vector<int16_t> frameValues_;
    std::vector<unsigned char> block_;
    bool failed_ = false;
    bool cancelled_ = false;
    std::string error_;
};

// The factory DCMTK asks for a stream whenever it writes the element's value.
class FrameStreamFactory final : public DcmInputStreamFactory {
public:
    explicit FrameStreamFactory(std::shared_ptr<FrameBytes> bytes, int64_t offset = 0)
        : bytes_(std::move(bytes)), offset_(offset) {}
    DcmInputStream* create() const override;
    DcmInputStreamFactory* clone() const override { return new FrameStreamFactory(bytes_, offset_); }
    DcmInputStreamFactoryType ident() const override { return DFT_DcmInputTempFileStreamFactory; }

private:
    std::shared_ptr<FrameBytes> bytes_;
    int64_t offset_;
};

// The object's bytes into a file of ours, every write checked (through the output fault seam):
// DCMTK's own file stream leaves a failed last write or close unnoticed.
class CheckedFileConsumer final : public DcmConsumer {
public:
    explicit CheckedFileConsumer(const std::string& path);
    ~CheckedFileConsumer() override;
    CheckedFileConsumer(const CheckedFileConsumer&) = delete;
    CheckedFileConsumer& operator=(const CheckedFileConsumer&) = delete;

    OFBool good() const override { return error_ == 0; }
    OFCondition status() const override { return good() ? EC_Normal : EC_InvalidStream; }
    OFBool isFlushed() const override { return buffer_.empty(); }
    offile_off_t avail() const override;
    offile_off_t write(const void* buf, offile_off_t buflen) override;
    void flush() override { drain(); }
    // Writes what is buffered and closes the file; false when any write or the close failed.
    bool finish();
    // The system's reason of the first failure.
    std::string reason() const;

private:
    void drain();
    void fail(int error);
    int fd_ = -1;
    int error_ = 0;
    std::vector<unsigned char> buffer_;
};

// DCMTK's output stream over a CheckedFileConsumer.
class CheckedOutputStream final : public DcmOutputStream {
public:
    // The base keeps the consumer's address only, as DCMTK's own file streams do.
    explicit CheckedOutputStream(const std::string& path) : DcmOutputStream(&consumer_), consumer_(path) {}
    CheckedFileConsumer& consumer() { return consumer_; }

private:
    CheckedFileConsumer consumer_;
};

}  // namespace velundia
