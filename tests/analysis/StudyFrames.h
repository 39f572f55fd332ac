#pragma once

#include "analysis/StudyAnalysis.h"
#include "recording/ExportFileBuilder.h"
#include "recording/FrameSource.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velundia::testing {

// The frames of a file built in memory, read a stretch at a time like the file itself; counts the
// largest stretch asked for, so a test can see that the analysis streams.
class BuiltFrames final : public FrameSource {
public:
    explicit BuiltFrames(const ExportFileBuilder& file) : file_(file) {}
    int channelCount() const override { return static_cast<int>(file_.samples.size()); }
    int64_t frameCount() const override { return static_cast<int64_t>(file_.samples.front().size()); }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string&) override {
        largest = std::max(largest, to - from);
        const int channels = channelCount();
        frames.assign(static_cast<std::size_t>((to - from) * channels), 0);
        for (int64_t f = from; f < to; ++f)
            for (int c = 0; c < channels; ++c)
                if (f < frameCount())
                    frames[static_cast<std::size_t>((f - from) * channels + c)] =
                        file_.samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)];
        return true;
    }
    int64_t largest = 0;

private:
    const ExportFileBuilder& file_;
};

// The study's input as velundia-cli gives it: names, calibration from the gain, the rate.
inline analysis::StudyInput studyInput(const ExportFileBuilder& file, double rate) {
    analysis::StudyInput input;
    input.rate = rate;
    for (const ChannelRecord& c : file.channels) {
        std::string name = c.leadName.text();
        name.erase(name.find_last_not_of(' ') + 1);
        input.leadNames.push_back(name);
        input.rawPerMv.push_back(c.gain.text().rfind("5mv", 0) == 0 ? 80.0 * 86 / 5 : 80.0 * 86);
    }
    return input;
}

}  // namespace velundia::testing
