#include "recording/ExportFileFrames.h"

#include "recording/Constants.h"
#include "recording/DecimalText.h"

#include <algorithm>

namespace velundia {

std::unique_ptr<ExportFileFrames> ExportFileFrames::open(const std::string& path, const ExportHeader& header,
                                                         std::string& error, const FileIdentity& opened) {
    const int64_t channels = decimalValue(header.exportedChannels.text());
    const int64_t frames = decimalValue(header.samplesPerChannel.text());
    const int64_t offset = decimalValue(header.waveformOffset.text());
    if (channels < 0 || channels > MaxChannels || frames < 0 || offset < 0) {
        error = "the header's counts lie outside what can be read";
        return nullptr;
    }
    std::unique_ptr<ExportFileFrames> source(new ExportFileFrames(openRecordingBytes(path, opened)));
    RecordingBytes& file = *source->file_;
    if (!file.isOpen()) {
        error = file.changed() ? file.failureMessage() : "cannot open " + path + ": " + file.openError();
        return nullptr;
    }
    source->channels_ = static_cast<int>(channels);
    source->frames_ = frames;
    source->waveformOffset_ = offset;
    source->held_ = frames;
    if (channels > 0) {
        const int64_t bytes = file.identity().size - offset;
        source->held_ = std::clamp<int64_t>(bytes / (2 * channels), 0, frames);
    }
    return source;
}

bool ExportFileFrames::read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) {
    from = std::clamp<int64_t>(from, 0, frames_);
    to = std::clamp<int64_t>(to, from, frames_);
    const int64_t frameBytes = 2 * static_cast<int64_t>(channels_);
    const auto size = static_cast<std::size_t>((to - from) * frameBytes);
    frames.assign(size / 2, 0);
    if (size == 0) return true;
    bytes_.assign(size, 0);
    const std::size_t got = file_->readAt(waveformOffset_ + from * frameBytes, bytes_.data(), size);
    if (file_->failed()) {
        error = file_->failureMessage();
        return false;
    }
    // The file ends inside the stretch (it may have been cut since it was opened).
    if (got < size) held_ = std::min<int64_t>(held_, from + static_cast<int64_t>(got) / frameBytes);
    // A sample whose two bytes are not both there stays 0.
    for (std::size_t k = 0; k < got / 2; ++k) {
        const int value = bytes_[2 * k] | (bytes_[2 * k + 1] << 8);
        frames[k] = static_cast<int16_t>(value >= 0x8000 ? value - 0x10000 : value);
    }
    return true;
}

}  // namespace velundia
