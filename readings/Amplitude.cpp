/*
 * Turns raw units into microvolts and millivolt text, scans one channel over a frame stretch for
 * its end values and extremes, and serves frames to that scan through SectionFirstFrames, which
 * merges the loaded section with frames read from the file. stretchValues reads through any
 * FrameSource one block at a time, so it never holds the whole stretch.
 */
#include "readings/Amplitude.h"

#include "recording/DecimalText.h"

#include <algorithm>
#include <cstdlib>

namespace velundia {

namespace {

// Frames read at once: a few megabytes of 80 channels, whatever the stretch's length.
constexpr int64_t BlockFrames = 16384;

}  // namespace

int64_t microvoltsOf(int64_t raw, int32_t unitsPerMillivolt) {
    // A calibration of zero or less counts as 1 unit a millivolt, so the division below never
    // divides by zero.
    const int64_t units = unitsPerMillivolt > 0 ? unitsPerMillivolt : 1;
    // Doubling both sides rounds 1000·|raw|/units half up, and the sign is restored afterwards:
    // raw 1 at 2000 units gives (2000+2000)/4000 = 1, and 6880 at 6880 gives 13766880/13760 =
    // 1000.
    const int64_t magnitude = (2 * 1000 * std::llabs(raw) + units) / (2 * units);
    return raw < 0 ? -magnitude : magnitude;
}

std::string millivoltText(int64_t raw, int32_t unitsPerMillivolt) {
    return fixedPointText(microvoltsOf(raw, unitsPerMillivolt), 3);
}

bool stretchValues(FrameSource& source, int channel, int64_t first, int64_t last, StretchValues& out,
                   std::string& error) {
    const int channels = source.channelCount();
    if (channel < 0 || channel >= channels) {
        error = "channel " + std::to_string(channel + 1) + " is not in the recording";
        return false;
    }
    // Ends given in reverse order are accepted.
    if (first > last) std::swap(first, last);
    if (first < 0 || last >= source.frameCount()) {
        error = "the frames " + std::to_string(first) + " to " + std::to_string(last) + " are not in the recording's " +
                std::to_string(source.frameCount()) + " frames";
        return false;
    }
    std::vector<int16_t> block;
    StretchValues v;
    // The extremes start at the opposite limits so the first value read replaces both; since first
    // ≤ last, at least one frame is always read.
    v.lowest = INT32_MAX;
    v.highest = INT32_MIN;
    for (int64_t from = first; from <= last; from += BlockFrames) {
        // to is exclusive. For frames 0 to 20000 the blocks are [0,16384) and [16384,20001).
        const int64_t to = std::min(last + 1, from + BlockFrames);
        if (!source.read(from, to, block, error)) return false;
        for (int64_t f = 0; f < to - from; ++f) {
            // Frames are interleaved, channels values per frame.
            const int32_t value = block[static_cast<std::size_t>(f * channels + channel)];
            if (from + f == first) v.start = value;
            if (from + f == last) v.end = value;
            v.lowest = std::min(v.lowest, value);
            v.highest = std::max(v.highest, value);
        }
    }
    out = v;
    return true;
}

SectionFirstFrames::SectionFirstFrames(const Recording& recording, FrameSource* file)
    : recording_(recording), file_(file), storeChannel_(static_cast<std::size_t>(recording.channelCount), -1) {
    for (int c = 0; c < recording.channelCount; ++c) {
        const int fileChannel = recording.fileChannel[static_cast<std::size_t>(c)];
        // File channel numbers outside the channel count are skipped, and any file channel with no
        // store channel keeps -1.
        if (fileChannel >= 0 && fileChannel < recording.channelCount)
            storeChannel_[static_cast<std::size_t>(fileChannel)] = c;
    }
}

int64_t SectionFirstFrames::frameCount() const {
    return file_ ? file_->frameCount() : int64_t{recording_.sectionStart} + recording_.loadedSamples;
}

bool SectionFirstFrames::read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) {
    const int channels = recording_.channelCount;
    // Frames start at zero, so a file channel with no store channel reads as 0, and a range with
    // to ≤ from gives no frames.
    frames.assign(static_cast<std::size_t>(std::max<int64_t>(0, to - from) * channels), 0);
    const int64_t loadedFrom = recording_.sectionStart;
    const int64_t loadedTo = loadedFrom + recording_.loadedSamples;
    // The parts before and after the section come from the file.
    const std::pair<int64_t, int64_t> outside[] = {{from, std::min(to, loadedFrom)}, {std::max(from, loadedTo), to}};
    for (const auto& [a, b] : outside) {
        if (a >= b) continue;
        if (!file_) {
            error = "the frames " + std::to_string(a) + " to " + std::to_string(b - 1) + " are not loaded";
            return false;
        }
        if (!file_->read(a, b, outside_, error)) return false;
        std::copy(outside_.begin(), outside_.end(), frames.begin() + (a - from) * channels);
    }
    for (int64_t f = std::max(from, loadedFrom); f < std::min(to, loadedTo); ++f)
        for (int fc = 0; fc < channels; ++fc) {
            const int c = storeChannel_[static_cast<std::size_t>(fc)];
            if (c >= 0)
                frames[static_cast<std::size_t>((f - from) * channels + fc)] =
                    recording_.sampleMatrix.at(c, static_cast<int>(f - loadedFrom));
        }
    return true;
}

}  // namespace velundia
