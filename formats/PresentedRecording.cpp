#include "formats/PresentedRecording.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace velundia {

namespace {

// The bytes as 16-bit samples where they are stored the file's way (little-endian) and aligned
// for them; else nothing.
int16_t* alignedSamples(unsigned char* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (reinterpret_cast<std::uintptr_t>(bytes) % alignof(int16_t) == 0) return reinterpret_cast<int16_t*>(bytes);
#endif
    (void)bytes;
    return nullptr;
}

}  // namespace

PresentedRecording::PresentedRecording(const std::string& path, const FileIdentity& expected) : file_(path, expected) {
    if (file_.changed()) failChanged(0);
    if (!file_.isOpen()) openError_ = file_.openError();
}

void PresentedRecording::refuse(std::string reason) {
    open_ = false;
    refused_ = true;
    openError_ = std::move(reason);
}

void PresentedRecording::present(std::vector<unsigned char> prefix, int channels, int64_t frames) {
    prefix_ = std::move(prefix);
    channels_ = channels;
    frames_ = frames;
    identity_ = file_.identity();
    identity_.size = static_cast<int64_t>(prefix_.size()) + 2 * int64_t{channels_} * frames_;
    open_ = true;
}

std::size_t PresentedRecording::readAt(int64_t offset, unsigned char* out, std::size_t size) {
    if (!open_ || offset < 0 || size == 0 || failed()) return 0;
    // One byte of the file itself, so that a file renamed over or rewritten is refused here too.
    unsigned char probe = 0;
    file_.readAt(0, &probe, 1);
    if (file_.failed()) {
        if (file_.changed())
            failChanged(offset);
        else
            failStated(offset, file_.failureMessage());  // the byte of the file itself
        return 0;
    }
    const auto end = std::min<int64_t>(identity_.size, offset + static_cast<int64_t>(size));
    if (offset >= end) return 0;
    const auto head = static_cast<int64_t>(prefix_.size());
    int64_t at = offset;
    if (at < head) {
        const int64_t n = std::min(end, head) - at;
        std::memcpy(out, prefix_.data() + at, static_cast<std::size_t>(n));
        at += n;
    }
    if (at < end) {
        const int64_t frameBytes = 2 * int64_t{channels_};
        const int64_t first = (at - head) / frameBytes;
        const int64_t last = (end - head + frameBytes - 1) / frameBytes;
        std::string error;
        // Whole frames on a little-endian host are made right where they are asked for, as the
        // file's little-endian samples; anything else through a block of their own.
        int16_t* const inPlace = (at - head) % frameBytes == 0 && (end - head) % frameBytes == 0
                                     ? alignedSamples(out + (at - offset))
                                     : nullptr;
        if (inPlace) {
            if (!readFrames(first, last, inPlace, error)) {
                failStated(at, error);
                return static_cast<std::size_t>(at - offset);
            }
            return static_cast<std::size_t>(end - offset);
        }
        block_.resize(static_cast<std::size_t>((last - first) * channels_));
        if (!readFrames(first, last, block_.data(), error)) {
            failStated(at, error);
            return static_cast<std::size_t>(at - offset);
        }
        // Little-endian samples; a range may begin or end inside one.
        const int64_t base = first * channels_;
        for (int64_t b = at; b < end;) {
            const auto value = static_cast<uint16_t>(block_[static_cast<std::size_t>((b - head) / 2 - base)]);
            if ((b - head) % 2 == 0 && b + 1 < end) {
                out[b - offset] = static_cast<unsigned char>(value & 0xff);
                out[b + 1 - offset] = static_cast<unsigned char>(value >> 8);
                b += 2;
            } else {
                out[b - offset] = static_cast<unsigned char>((b - head) % 2 == 0 ? value & 0xff : value >> 8);
                ++b;
            }
        }
        at = end;
    }
    return static_cast<std::size_t>(at - offset);
}

}  // namespace velundia
