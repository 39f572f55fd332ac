// analyse_study_80/FRAMES: the study analysis over one hour of 80 channels at 1000/s (3600000;
// the budget: under 10 s and 200 MB), and over six minutes (360000) for a short check. The frames are a generated S1S2 study's twelve leads repeated
// across the 80 channels and along the hour, served a stretch at a time as the file would be,
// so the run measures the analysis (two passes, every lead searched for stimuli) and holds no
// more of the recording than the analysis asks for. maxrss_MB is the process's peak during the run.
#include "analysis/StudyAnalysis.h"
#include "tools/SyntheticStudy.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace velundia::bench {

namespace {

class TiledStudy final : public FrameSource {
public:
    TiledStudy(const ExportFileBuilder& study, int channels, int64_t frames)
        : study_(study), channels_(channels), frames_(frames), studyFrames_(static_cast<int64_t>(study.samples.front().size())) {}
    int channelCount() const override { return channels_; }
    int64_t frameCount() const override { return frames_; }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string&) override {
        frames.resize(static_cast<std::size_t>((to - from) * channels_));
        const auto leads = static_cast<int>(study_.samples.size());
        std::size_t k = 0;
        for (int64_t f = from; f < to; ++f) {
            const auto at = static_cast<std::size_t>(f % studyFrames_);
            for (int c = 0; c < channels_; ++c) frames[k++] = study_.samples[static_cast<std::size_t>(c % leads)][at];
        }
        return true;
    }

private:
    const ExportFileBuilder& study_;
    int channels_;
    int64_t frames_;
    int64_t studyFrames_;
};

// The process's peak resident memory (VmHWM), which writing "5" to clear_refs starts again from
// what is resident now, so the peak is the analysis's and not an earlier benchmark's.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

void analyse_study_80(benchmark::State& state) {
    const cli::SyntheticStudy study = cli::synthesizeStudy(cli::StudyOptions{});
    TiledStudy frames(study.file, 80, state.range(0));
    analysis::StudyInput input;
    input.rate = 1000;
    for (int c = 0; c < 80; ++c) {
        const ChannelRecord& record = study.file.channels[static_cast<std::size_t>(c % 12)];
        std::string name = record.leadName.text();
        input.leadNames.push_back(name.erase(name.find_last_not_of(' ') + 1));
        input.rawPerMv.push_back(record.gain.text().rfind("5mv", 0) == 0 ? 1376 : 6880);
    }
    std::size_t beats = 0;
    resetPeakResident();
    for (auto _ : state) {
        analysis::StudyResult result;
        std::string error;
        if (!analysis::analyseStudy(frames, input, result, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        beats = result.beats.size();
    }
    state.counters["beats"] = static_cast<double>(beats);
    state.counters["maxrss_MB"] = peakResidentMb();
}
BENCHMARK(analyse_study_80)->Arg(360000)->Arg(3600000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace velundia::bench
