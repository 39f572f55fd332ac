// Stretches filtered from the checkpoints of one pass over the file against the same stretches
// of the whole channel filtered in one go: the shown values must be the same, wherever the
// stretch lies (at the file's ends, across a short last spacing, one frame long).
#include "filter/FilterCheckpoints.h"
#include "filter/FilterRun.h"
#include "filter/kernel/SectionKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velundia {
namespace {

constexpr int CheckpointChannels = 5;
constexpr double CheckpointRate = 1000;

// Five interleaved channels in memory. Reads fail outside [0, frameCount) or when from > to, and
// every call is counted.
class CheckpointFrames final : public FrameSource {
public:
    explicit CheckpointFrames(std::vector<int16_t> frames) : frames_(std::move(frames)) {}
    int channelCount() const override { return CheckpointChannels; }
    int64_t frameCount() const override { return static_cast<int64_t>(frames_.size()) / CheckpointChannels; }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) override {
        ++reads;
        if (from < 0 || to > frameCount() || from > to) {
            error = "outside the file";
            return false;
        }
        frames.assign(frames_.begin() + from * CheckpointChannels, frames_.begin() + to * CheckpointChannels);
        return true;
    }
    const std::vector<int16_t>& all() const { return frames_; }
    int reads = 0;

private:
    std::vector<int16_t> frames_;
};

// Baseline wander, a slow square, mains and noise: everything the filters take away or keep.
std::vector<int16_t> wanderingFrames(int64_t total) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 600);
    std::vector<int16_t> frames(static_cast<std::size_t>(total * CheckpointChannels));
    for (int64_t i = 0; i < total; ++i)
        for (int c = 0; c < CheckpointChannels; ++c) {
            const double t = static_cast<double>(i) / CheckpointRate;
            // Channel c gets a 6000-unit sine at 0.7 rad/s with phase c, a square flipping between
            // ±4000 every 1.5 s, a 1500-unit 50 Hz tone, and noise of standard deviation 600,
            // clamped to int16.
            const double v = 6000 * std::sin(0.7 * t + c) + (std::fmod(t, 3.0) < 1.5 ? 4000 : -4000) +
                             1500 * std::sin(2 * M_PI * 50 * t) + noise(random);
            frames[static_cast<std::size_t>(i * CheckpointChannels + c)] =
                static_cast<int16_t>(std::lround(std::fmax(-32768, std::fmin(32767, v))));
        }
    return frames;
}

std::vector<FilterDesign> checkpointDesigns(const std::vector<std::string>& texts) {
    std::vector<FilterDesign> made(texts.size());
    for (std::size_t c = 0; c < texts.size(); ++c) {
        // An empty text leaves a design with no sections, which pointers turns into null.
        if (texts[c].empty()) continue;
        LeadFilter filter;
        std::string why;
        EXPECT_TRUE(parseFilterText(texts[c], CheckpointRate, filter, why)) << why;
        EXPECT_TRUE(designFilter(filter, CheckpointRate, made[c], why)) << why;
    }
    return made;
}

std::vector<const FilterDesign*> pointers(const std::vector<FilterDesign>& designs) {
    std::vector<const FilterDesign*> made;
    for (const FilterDesign& d : designs) made.push_back(d.sections.empty() ? nullptr : &d);
    return made;
}

// [from, to) as the window would show it, given the checkpoints or not.
std::vector<int16_t> shownStretch(const std::vector<const FilterDesign*>& designs, CheckpointFrames& file, int64_t from,
                                  int64_t to, const FilterCheckpoints* checkpoints, FrameWindow* used = nullptr) {
    const int64_t total = file.frameCount();
    // filterWindow gives the frames to read for [from, to): margins without checkpoints, or the
    // checkpoints around the stretch with them.
    const FrameWindow window = filterWindow(designs, from, to, total, checkpoints);
    if (used) *used = window;
    std::vector<int16_t> frames;
    std::string error;
    EXPECT_TRUE(file.read(window.first, window.last, frames, error)) << error;
    std::vector<int16_t> out(static_cast<std::size_t>((to - from) * CheckpointChannels));
    // Only [from, to) of every channel is written to out, interleaved like the file.
    filterFrames(designs, frames.data(), CheckpointChannels, window, total, from, to, out.data(), checkpoints);
    return out;
}

TEST(FilterCheckpoints, StretchesFromCheckpointsAreTheWholeChannelsValues) {
    // 0.05 Hz needs about 64000 frames of margin at 1000/s: far more than a spacing.
    const std::vector<FilterDesign> designs =
        checkpointDesigns({"hp0.05,lp150,notch50", "hp0.05,lp150,notch50", "hp0.5,causal", "", "notch60"});
    const std::vector<const FilterDesign*> used = pointers(designs);
    const int64_t total = 150000 + 321;  // a short last spacing
    CheckpointFrames file(wanderingFrames(total));
    std::string error;
    const std::shared_ptr<const FilterCheckpoints> checkpoints = FilterCheckpoints::make(used, file, {}, error);
    ASSERT_TRUE(checkpoints) << error;
    // The pass reads one spacing at a time, so 150321 frames take total / spacing rounded up
    // reads, the last one short.
    EXPECT_EQ(file.reads, (total + checkpoints->spacing() - 1) / checkpoints->spacing());  // every frame read once

    // The whole channel, once.
    const std::vector<int16_t> whole = shownStretch(used, file, 0, total, nullptr);
    // The stretches cover both file ends, single frames, one inside the short last spacing, one
    // crossing into it, and one nearly the whole file.
    const struct {
        int64_t from, to;
    } stretches[] = {{0, 10000},   {70001, 80000},       {total - 10000, total}, {total - 1, total}, {0, 1},
                     {1023, 1025}, {total - 321, total}, {143360, 150100},       {5, total - 5}};
    for (const auto& s : stretches) {
        FrameWindow window;
        const std::vector<int16_t> shown = shownStretch(used, file, s.from, s.to, checkpoints.get(), &window);
        // The window may exceed the stretch by at most two spacings in all, one checkpoint
        // interval on each side.
        EXPECT_LE(window.last - window.first, s.to - s.from + 2 * checkpoints->spacing());
        int differing = 0;
        for (int64_t i = s.from; i < s.to; ++i)
            for (int c = 0; c < CheckpointChannels; ++c)
                differing += shown[static_cast<std::size_t>((i - s.from) * CheckpointChannels + c)] !=
                             whole[static_cast<std::size_t>(i * CheckpointChannels + c)];
        // Every channel must match exactly, including the unfiltered one.
        EXPECT_EQ(differing, 0) << "stretch " << s.from << ".." << s.to;
    }
}

TEST(FilterCheckpoints, OnlyTheFiltersTheyWereMadeForUseThem) {
    const std::vector<FilterDesign> made = checkpointDesigns({"hp0.05", "hp0.05", "", "", ""});
    const int64_t total = 80000;
    CheckpointFrames file(wanderingFrames(total));
    std::string error;
    const auto checkpoints = FilterCheckpoints::make(pointers(made), file, {}, error);
    ASSERT_TRUE(checkpoints) << error;
    const int64_t from = 40000, to = 50000;

    // Another cut-off on a channel, or a filter on a channel the pass had none for: margins.
    for (const std::vector<std::string>& other : {std::vector<std::string>{"hp0.06", "hp0.05", "", "", ""},
                                                  std::vector<std::string>{"hp0.05", "hp0.05", "hp0.05", "", ""}}) {
        const std::vector<FilterDesign> asked = checkpointDesigns(other);
        // Neither request matches the filters the pass was made for, so the checkpoints go unused
        // and the window is the whole 80000 frames.
        const FrameWindow window = filterWindow(pointers(asked), from, to, total, checkpoints.get());
        EXPECT_EQ(window.first, 0);
        EXPECT_EQ(window.last, total);
    }
    // Fewer filtered channels than the pass had: the checkpoints serve.
    const std::vector<FilterDesign> fewer = checkpointDesigns({"", "hp0.05", "", "", ""});
    // With channel 0's filter dropped, the request is a subset of the pass, and the window runs
    // between the checkpoints just before from and just after to.
    const FrameWindow window = filterWindow(pointers(fewer), from, to, total, checkpoints.get());
    EXPECT_EQ(window.first, checkpoints->checkpointBefore(from));
    EXPECT_EQ(window.last, checkpoints->checkpointAfter(to));
}

TEST(FilterCheckpoints, APassStoppedOrUnreadableGivesNone) {
    const std::vector<FilterDesign> made = checkpointDesigns({"hp0.05", "", "", "", ""});
    CheckpointFrames file(wanderingFrames(20000));
    std::string error;
    EXPECT_FALSE(FilterCheckpoints::make(
        pointers(made), file, [](int64_t done, int64_t) { return done < 5000; }, error));
    CheckpointFrames tooShort(wanderingFrames(FilterCheckpoints::MinSpacing - 1));
    EXPECT_FALSE(FilterCheckpoints::make(pointers(made), tooShort, {}, error));
}

TEST(FilterCheckpoints, TheMemoryKeptIsBoundedWhateverTheLength) {
    // 1000 frames, an hour at 1000/s, and two days at 1000/s.
    for (const int64_t total : {int64_t{1000}, int64_t{3600000}, int64_t{86400000} * 2}) {
        const int64_t spacing = FilterCheckpoints::spacingFor(total);
        EXPECT_GE(spacing, FilterCheckpoints::MinSpacing);
        // The checkpoint count is total / spacing rounded up, so spacingFor must widen the spacing
        // to keep it within MaxCheckpoints.
        EXPECT_LE((total + spacing - 1) / spacing, FilterCheckpoints::MaxCheckpoints) << total;
    }
}

TEST(SectionKernel, EveryInstructionSetGivesTheSameBits) {
    kernel::RunSections builds[4];
    // Fills up to four kernel builds this machine can run and returns how many there are; at least
    // one must run.
    const int count = kernel::runnableBuilds(builds, 4);
    ASSERT_GE(count, 1);
    const std::vector<FilterDesign> made = checkpointDesigns({"hp0.05,lp150,notch50"});
    std::vector<kernel::Section> sections;
    for (const Biquad& q : made[0].sections) sections.push_back({q.b0, q.b1, q.b2, q.a1, q.a2});
    const int sectionCount = static_cast<int>(sections.size());
    const std::vector<int16_t> input = wanderingFrames(3000);
    std::vector<double> weights(3000 * 2 * sections.size());
    // Two weights per section per frame for 3000 frames, varying along the buffer as 1 / (1 + i
    // mod 977).
    for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 / static_cast<double>(1 + i % 977);

    std::vector<double> first;
    for (int b = 0; b < count; ++b) {
        std::vector<double> work(3000 * kernel::Lanes);
        for (std::size_t i = 0; i < work.size(); ++i) work[i] = input[i % input.size()];
        // State starts at 3.25 rather than zero, so builds must also agree on a non-zero starting
        // state.
        std::vector<double> state(2 * sections.size() * kernel::Lanes, 3.25);
        std::vector<double> sums(2 * sections.size() * kernel::Lanes, 0.0);
        // Each build runs the same two calls: first with false, the weights and sums, then with
        // true and no weights, carrying on from what the first left in work and state.
        builds[b](sections.data(), sectionCount, state.data(), work.data(), 3000, false, weights.data(), sums.data());
        builds[b](sections.data(), sectionCount, state.data(), work.data(), 3000, true, nullptr, nullptr);
        std::vector<double> all = work;
        all.insert(all.end(), state.begin(), state.end());
        all.insert(all.end(), sums.begin(), sums.end());
        if (b == 0)
            first = all;
        else
            EXPECT_EQ(all, first) << "build " << b;  // bit for bit
    }
}

}  // namespace
}  // namespace velundia
