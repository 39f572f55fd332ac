/*
 * Streams a recording's frames into DCMTK and the written object out to a file. FrameBytes turns a
 * stretch of frames into little-endian bytes on demand and keeps one block in a cache.
 * FrameProducer and FrameInputStream hand those bytes to DCMTK from a byte offset, and
 * FrameStreamFactory makes such a stream whenever DCMTK asks. All of them share one FrameBytes, so
 * a failure or cancellation seen through one stream is seen through every one. On the way out,
 * CheckedFileConsumer gathers bytes into 1 MiB writes and keeps the first error; finish tells
 * whether every write and the close succeeded.
 */
#include "output/DicomStream.h"

#include "output/OutputFaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace velundia {

namespace {

constexpr int64_t BlockFrames = 8192;  // frames read from the source at a time
constexpr std::size_t WriteBytes = 1 << 20;  // bytes gathered before one write to the file

// A read position over the shared bytes; good turns false once FrameBytes has failed, and then
// avail reports nothing left.
class FrameProducer final : public DcmProducer {
public:
    FrameProducer(std::shared_ptr<FrameBytes> bytes, int64_t offset) : bytes_(std::move(bytes)), at_(offset) {}
    OFBool good() const override { return !bytes_->failed(); }
    OFCondition status() const override { return good() ? EC_Normal : EC_IllegalCall; }
    OFBool eos() override { return at_ >= bytes_->size(); }
    offile_off_t avail() override { return good() ? bytes_->size() - at_ : 0; }
    // Fewer bytes than asked come back at the end or when a block cannot be loaded, and the
    // position moves only by what was copied.
    offile_off_t read(void* buf, offile_off_t buflen) override {
        const int64_t got = bytes_->copy(at_, static_cast<unsigned char*>(buf), buflen);
        at_ += got;
        return got;
    }
    // Clamped so the position never passes size().
    offile_off_t skip(offile_off_t skiplen) override {
        const int64_t step = std::min<int64_t>(skiplen, bytes_->size() - at_);
        at_ += step;
        return step;
    }
    // Clamped at zero, so a putback larger than what was read rewinds only to the first byte.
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
    // The new factory starts where this stream now stands, so a stream made from it continues at
    // the same byte.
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

// Progress is reported before each block, counted in frames of the whole export (progressBase_
// added). A false answer marks the bytes cancelled and failed, after which every copy returns 0.
// The block starts at the frame asked for, not at a multiple of BlockFrames.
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
    // Each sample's two's-complement bits go low byte first: -2 becomes 0xFE, 0xFF.
    for (std::size_t i = 0; i < block_.size() / 2; ++i) {
        const auto value = static_cast<uint16_t>(frameValues_[i]);
        block_[2 * i] = static_cast<unsigned char>(value & 0xff);
        block_[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    blockFirst_ = frame;
    blockFrames_ = count;
    return true;
}

// Loops until length bytes are copied, the end is reached or a load fails. With 12 channels a
// frame is 24 bytes, so byte 200000 lies in frame 8333. If that frame is not held, a block
// starting at 8333 is loaded, and copying starts 8 bytes into it.
int64_t FrameBytes::copy(int64_t at, unsigned char* to, int64_t length) {
    int64_t done = 0;
    while (!failed_ && done < length && at + done < size()) {
        const int64_t byte = at + done;
        const int64_t frame = byte / frameBytes_;
        if (frame < blockFirst_ || frame >= blockFirst_ + blockFrames_) {
            if (!load(frame)) break;
        }
        const int64_t inBlock = byte - blockFirst_ * frameBytes_;
        // One turn copies no further than the block's end; the next turn loads the following
        // block.
        const int64_t step = std::min(length - done, blockFrames_ * frameBytes_ - inBlock);
        std::memcpy(to + done, block_.data() + inBlock, static_cast<std::size_t>(step));
        done += step;
    }
    return done;
}

DcmInputStream* FrameStreamFactory::create() const { return new FrameInputStream(bytes_, offset_); }

CheckedFileConsumer::CheckedFileConsumer(const std::string& path) {
    // Without O_CREAT the file must already exist; a failure here is kept, and the consumer stays
    // bad from the start.
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) fail(errno);
    buffer_.reserve(WriteBytes);
}

CheckedFileConsumer::~CheckedFileConsumer() {
    if (fd_ >= 0) ::close(fd_);
}

// Only the first error is kept, and an error value of 0 still counts as a failure (EIO).
void CheckedFileConsumer::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

offile_off_t CheckedFileConsumer::avail() const { return good() ? static_cast<offile_off_t>(WriteBytes) : 0; }

// Bytes go into the buffer, which is written out each time it fills; once any write has failed, 0
// bytes are reported taken.
offile_off_t CheckedFileConsumer::write(const void* buf, offile_off_t buflen) {
    if (!good() || buflen <= 0) return 0;
    const auto* bytes = static_cast<const unsigned char*>(buf);
    offile_off_t taken = 0;
    while (taken < buflen && good()) {
        const std::size_t step = std::min<std::size_t>(WriteBytes - buffer_.size(), static_cast<std::size_t>(buflen - taken));
        buffer_.insert(buffer_.end(), bytes + taken, bytes + taken + step);
        taken += static_cast<offile_off_t>(step);
        if (buffer_.size() == WriteBytes) drain();
    }
    return good() ? taken : 0;
}

void CheckedFileConsumer::drain() {
    std::size_t done = 0;
    while (good() && done < buffer_.size()) {
        const ssize_t written =
            outputFaultInjected(OutputCall::Write) ? -1 : ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        // An interrupted write is retried, and a write of 0 bytes counts as a full disk.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            fail(written < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    // The buffer is cleared even after a failure; its bytes are dropped and the error stays.
    buffer_.clear();
}

bool CheckedFileConsumer::finish() {
    drain();
    if (fd_ >= 0) {
        // fd_ is reset before closing, so the destructor never closes the descriptor again, even
        // when close fails.
        const int fd = fd_;
        fd_ = -1;
        const bool injected = outputFaultInjected(OutputCall::Close);
        // errno is taken before close can change it.
        const int injectedError = errno;
        if (::close(fd) != 0)
            fail(errno);
        else if (injected)
            fail(injectedError);
    }
    return good();
}

std::string CheckedFileConsumer::reason() const { return std::generic_category().message(error_ != 0 ? error_ : EIO); }

}  // namespace velundia
