#pragma once

#include "recording/FrameSource.h"
#include "recording/Recording.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// Amplitudes in millivolts from a channel's calibration (output/RecordingExport's
// rawUnitsPerMillivolt, the exports' own rule: 80 x 86 raw units a millivolt, 80 x 215 for a
// "2mv" channel). Values are thousandths of a millivolt, rounded half away from zero, and read
// as text with three decimals: 6880 raw units at 80 x 86 are "1.000", 688 are "0.100".
int64_t microvoltsOf(int64_t raw, int32_t unitsPerMillivolt);
std::string millivoltText(int64_t raw, int32_t unitsPerMillivolt);

// The raw units a height of `pixels` on the trace box stands for on a lead drawn at global gain
// G and the lead's gain divisor: a deflection is (s / G) / divisor pixels, so a pixel is
// G x divisor raw units.
inline int64_t rawOfPixels(int pixels, int globalGain, int gainDivisor) {
    return int64_t{pixels} * (globalGain > 0 ? globalGain : 1) * (gainDivisor > 0 ? gainDivisor : 1);
}

// A lead over a stretch of file frames [first, last] (both ends included): its value at each
// end and its lowest and highest value in between, in raw units as shown.
struct StretchValues {
    int32_t start = 0;
    int32_t end = 0;
    int32_t lowest = 0;
    int32_t highest = 0;
    int32_t peakToPeak() const { return highest - lowest; }
};

// Reads frames [first, last] of one channel (in source's channel numbering) a block at a time.
// False with a reason when a frame lies outside the source's frames or a read fails.
bool stretchValues(FrameSource& source, int channel, int64_t first, int64_t last, StretchValues& out,
                   std::string& error);

// The frames of the recording as the window shows them, in the file's channel order: the
// loaded section straight from the store (its shown values), every other frame from `file` (the
// recording's file, read again, through the display filters when they are on). A stretch that
// crosses the section's edge takes each frame from where it is; without a file, frames outside
// the section are an error.
class SectionFirstFrames final : public FrameSource {
public:
    SectionFirstFrames(const Recording& recording, FrameSource* file);
    int channelCount() const override { return recording_.channelCount; }
    int64_t frameCount() const override;
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) override;

private:
    const Recording& recording_;
    FrameSource* file_;
    std::vector<int> storeChannel_;  // store channel of each file channel
    std::vector<int16_t> outside_;
};

}  // namespace velundia
