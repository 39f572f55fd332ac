#include "output/DicomStream.h"

#include <algorithm>
#include <cstring>

namespace velundia {

namespace {

constexpr int64_t BlockFrames = 8192;  // frames read from the source at a time

class FrameProducer final : public DcmProducer {
public:
    FrameProducer(std::shared_ptr<FrameBytes> bytes, int64_t offset) : bytes_(std::move(bytes)), at_(offset) {}
    OFBool good() const override { return !bytes_->failed(); }
    OFCondition status() const override { return good() ? EC_Normal : EC_IllegalCall; }
    OFBool eos() override { return at_ >= bytes_->size(); }
    offile_off_t avail() override { return good() ? bytes_->size() - at_ : 0; }
    offile_off_t read(void* buf, offile_off_t buflen) override {
        const int64_t got = bytes_->copy(at_, static_cast<unsigned char*>(buf), buflen);
        at_ += got;
        return got;
    }
    offile_off_t skip(offile_off_t skiplen) override {
        const int64_t step = std::min<int64_t>(skiplen, bytes_->size() - at_);
        at_ += step;
        return step;
    }
    void putback(offile_off_t num) override { at_ -= std::min<int64_t>(num, at_); }
    int64_t position() const { return at_; }

private:
    std::shared_ptr<FrameBytes> bytes_;
    int64_t at_;
};

class FrameInputStream final : public DcmInputStream {
public:
    // The base keeps the producer's address only; it is built before the producer, as DCMTK's
    // own file streams are.
    FrameInputStream(std::shared_ptr<FrameBytes> bytes, int64_t offset)
        : DcmInputStream(&producer_), bytes_(bytes), producer_(std::move(bytes), offset) {}
    DcmInputStreamFactory* newFactory() const override { return new FrameStreamFactory(bytes_, producer_.position()); }

private:
    std::shared_ptr<FrameBytes> bytes_;
    FrameProducer producer_;
};

}  // namespace

FrameBytes::FrameBytes(FrameSource& source, int64_t from, int64_t frames, ExportProgress progress, int64_t progressBase,
                       int64_t progressTotal)
    : source_(source),
      from_(from),
      frames_(frames),
      frameBytes_(2 * static_cast<int64_t>(source.channelCount())),
      progress_(std::move(progress)),
      progressBase_(progressBase),
      progressTotal_(progressTotal) {}

bool FrameBytes::load(int64_t frame) {
    if (progress_ && !progress_(progressBase_ + frame, progressTotal_)) {
        cancelled_ = failed_ = true;
        error_ = "the export was cancelled";
        return false;
    }
    const int64_t count = std::min(BlockFrames, frames_ - frame);
    if (!source_.read(from_ + frame, from_ + frame + count, frameValues_, error_)) {
        failed_ = true;
        return false;
    }
    // Little endian, whatever the machine's own order.
    block_.resize(static_cast<std::size_t>(count * frameBytes_));
    for (std::size_t i = 0; i < block_.size() / 2; ++i) {
        const auto value = static_cast<uint16_t>(frameValues_[i]);
        block_[2 * i] = static_cast<unsigned char>(value & 0xff);
        block_[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    blockFirst_ = frame;
    blockFrames_ = count;
    return true;
}

int64_t FrameBytes::copy(int64_t at, unsigned char* to, int64_t length) {
    int64_t done = 0;
    while (!failed_ && done < length && at + done < size()) {
        const int64_t byte = at + done;
        const int64_t frame = byte / frameBytes_;
        if (frame < blockFirst_ || frame >= blockFirst_ + blockFrames_) {
            if (!load(frame)) break;
        }
        const int64_t inBlock = byte - blockFirst_ * frameBytes_;
        const int64_t step = std::min(length - done, blockFrames_ * frameBytes_ - inBlock);
        std::memcpy(to + done, block_.data() + inBlock, static_cast<std::size_t>(step));
        done += step;
    }
    return done;
}

DcmInputStream* FrameStreamFactory::create() const { return new FrameInputStream(bytes_, offset_); }

}  // namespace velundia
