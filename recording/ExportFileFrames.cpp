/*
 * Serves an export file's sample frames on demand from a byte source, either a file opened by path
 * or bytes in memory. Both factories pass the header to layOut, which parses the channel count,
 * frame count and waveform offset and works out from the byte count how many whole frames are
 * held. read fetches a clamped frame range with one readAt call, lowers held_ when the bytes end
 * early and puts the samples in host order.
 */
#include "recording/ExportFileFrames.h"

#include "recording/Constants.h"
#include "recording/DecimalText.h"

#include <algorithm>

namespace velundia {

bool ExportFileFrames::layOut(const ExportHeader& header, int64_t byteCount, std::string& error) {
    const int64_t channels = decimalValue(header.exportedChannels.text());
    const int64_t frames = decimalValue(header.samplesPerChannel.text());
    const int64_t offset = decimalValue(header.waveformOffset.text());
    if (channels < 0 || channels > MaxChannels || frames < 0 || offset < 0) {
        error = "the header's counts lie outside what can be read";
        return false;
    }
    channels_ = static_cast<int>(channels);
    frames_ = frames;
    waveformOffset_ = offset;
    held_ = frames;
    // With a known byte count, the held frames are the bytes after the offset divided by the frame
    // size, clamped to the header's count: 1304 bytes, offset 304 and 2 channels give 250. A byte
    // count of -1 keeps held_ at frames.
    if (byteCount >= 0 && channels > 0) held_ = std::clamp<int64_t>((byteCount - offset) / (2 * channels), 0, frames);
    return true;
}

std::unique_ptr<ExportFileFrames> ExportFileFrames::open(const std::string& path, const ExportHeader& header,
                                                         std::string& error, const FileIdentity& opened) {
    std::unique_ptr<RecordingBytes> owned = openRecordingBytes(path, opened);
    const RecordingBytes& file = *owned;
    // file still refers to the source after ownership moves here, since source keeps the object in
    // file_.
    std::unique_ptr<ExportFileFrames> source(new ExportFileFrames(std::move(owned)));
    // The header is checked before the open outcome, so a bad header gives its reason even when
    // the file cannot be opened; the size is not known yet, hence -1.
    if (!source->layOut(header, -1, error)) return nullptr;
    if (!file.isOpen()) {
        error = file.changed() ? file.failureMessage() : "cannot open " + path + ": " + file.openError();
        return nullptr;
    }
    // This cannot fail, since the same header already passed the checks above.
    source->layOut(header, file.identity().size, error);  // the bytes it holds as it was found at the open
    return source;
}

std::unique_ptr<ExportFileFrames> ExportFileFrames::fromBytes(const unsigned char* data, std::size_t size,
                                                              const ExportHeader& header, std::string& error) {
    std::unique_ptr<ExportFileFrames> source(new ExportFileFrames(std::make_unique<MemoryByteSource>(data, size)));
    if (!source->layOut(header, static_cast<int64_t>(size), error)) return nullptr;
    return source;
}

bool ExportFileFrames::read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) {
    // Clamping keeps 0 <= from <= to <= frames_: from -5 and to 10 with 8 frames read frames 0..8.
    from = std::clamp<int64_t>(from, 0, frames_);
    to = std::clamp<int64_t>(to, from, frames_);
    const int64_t frameBytes = 2 * static_cast<int64_t>(channels_);
    const auto size = static_cast<std::size_t>((to - from) * frameBytes);
    frames.resize(size / 2);
    if (size == 0) return true;
    // The file's little-endian samples straight into the frames, then put in the host's order.
    const std::size_t got =
        file_->readAt(waveformOffset_ + from * frameBytes, reinterpret_cast<unsigned char*>(frames.data()), size);
    if (file_->failed()) {
        error = file_->failureMessage();
        return false;
    }
    // The file ends inside the stretch (it may have been cut since it was opened).
    if (got < size) held_ = std::min<int64_t>(held_, from + static_cast<int64_t>(got) / frameBytes);
    const std::size_t whole = got / 2;
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    for (std::size_t k = 0; k < whole; ++k) {
        const auto* b = reinterpret_cast<const unsigned char*>(&frames[k]);
        // b[0] is the low byte as the file stores it; values from 0x8000 up are the negative
        // samples.
        const int value = b[0] | (b[1] << 8);
        frames[k] = static_cast<int16_t>(value >= 0x8000 ? value - 0x10000 : value);
    }
#endif
    // A sample whose two bytes are not both there stays 0.
    std::fill(frames.begin() + static_cast<std::ptrdiff_t>(whole), frames.end(), int16_t{0});
    return true;
}

}  // namespace velundia
