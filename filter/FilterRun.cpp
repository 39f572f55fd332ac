/*
 * Runs the designed filters over a window of interleaved 16-bit frames and writes the stretch
 * from..to as filtered values, either interleaved or one row per channel. A caller first asks
 * filterWindow which frames to read, then passes that same window to filterFrames or filterRows. A
 * window that is not exactly the checkpoint bounds is treated as one read with margins, and for
 * zero-phase filters it is reflected at the file's ends. laneGroups packs channels of equal
 * designs into tasks of up to Lanes channels, each filtered in a lane-interleaved work buffer, and
 * large jobs are split over two threads.
 */
#include "filter/FilterRun.h"

#include "filter/kernel/SectionKernel.h"
#include "recording/SecondCore.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace velundia {

namespace {

using kernel::Lanes;

using Task = LaneGroup;
static_assert(sizeof(LaneGroup::channel) / sizeof(int) == Lanes, "a group is the loop's lanes");

// Picked once at static initialisation and used for every pass.
const kernel::RunSections runSections = kernel::bestRunSections();

// One pass of every section over n frames of lanes: each section starts from its steady state
// for the pass's first input (times startScale: 0 starts from a zero state).
void runPass(const FilterDesign& d, double* work, int64_t n, bool backward, double startScale) {
    kernel::Section sections[kernel::MaxSections];
    const int count = kernel::sectionsOf(d, sections);
    double state[2 * kernel::MaxSections * Lanes];
    kernel::steadyStart(d, work + (backward ? n - 1 : 0) * Lanes, startScale, state);
    runSections(sections, count, state, work, n, backward, nullptr, nullptr);
}

// 2.5 gives 3 and -2.5 gives -3; 2.4 becomes 2.9 and truncates to 2. Values beyond the int16 range
// clamp to -32768 or 32767.
int16_t shown(double value) {
    // Half away from zero, as lround, without its call per value or a branch on the sign.
    const double rounded = value + __builtin_copysign(0.5, value);
    const double held = rounded < 32767.0 ? (rounded > -32768.0 ? rounded : -32768.0) : 32767.0;
    return static_cast<int16_t>(static_cast<int>(held));  // a non-number shows 32767, as a full scale
}

// Each section's z0, z1 for every lane from a checkpoint's states of the lane's channel.
void startAtCheckpoint(const Task& task, const FilterCheckpoints& checkpoints, int64_t frame, bool backward,
                       double* state) {
    // The state index is k x Lanes + lane, with k running over both z of every section. Spare
    // lanes past count copy lane 0's channel, so they run from a real state.
    const std::size_t size = 2 * task.design->sections.size();
    for (std::size_t k = 0; k < size; ++k)
        for (int l = 0; l < Lanes; ++l) {
            const int channel = task.channel[l < task.count ? l : 0];
            const double* z = backward ? checkpoints.backwardAt(channel, frame) : checkpoints.forwardAt(channel, frame);
            state[k * Lanes + static_cast<std::size_t>(l)] = z[k];
        }
}

// Where the shown values go: channel c's value of frame k at starts[c][(k - from) * stride].
struct Destination {
    std::vector<int16_t*> starts;
    int64_t stride = 1;
};

void runTask(const Task& task, const int16_t* window, int channels, FrameWindow read, int64_t total, int64_t from,
             int64_t to, const Destination& out, std::vector<double>& work, const FilterCheckpoints* checkpoints) {
    const FilterDesign& d = *task.design;
    const int64_t n = read.last - read.first;
    const bool zeroPhase = d.mode == FilterMode::ZeroPhase;
    // Odd reflection at the file's own ends, as long as the frames there allow (the checkpoints
    // at the ends hold what the reflection does).
    const int64_t reach = checkpoints ? 0 : std::min<int64_t>(d.padding, n - 1);
    // Only a zero-phase filter is reflected, and only at a file end the read reaches; elsewhere
    // the real margin frames lie around the stretch.
    const int64_t left = zeroPhase && read.first == 0 ? reach : 0;
    const int64_t right = zeroPhase && read.last == total ? reach : 0;
    const int64_t length = left + n + right;
    work.resize(static_cast<std::size_t>(length * Lanes));
    double* w = work.data();
    auto at = [w](int64_t i) { return w + i * Lanes; };

    kernel::gatherLanes(window, channels, task.channel, task.count, n, at(left));
    kernel::reflectBefore(at(left), left, at(0));
    kernel::reflectAfter(at(left + n - 1), right, at(left + n));

    // Runs forward from the stored forward state at read.first, and backward from the stored
    // backward state at read.last.
    if (checkpoints) {
        kernel::Section sections[kernel::MaxSections];
        const int count = kernel::sectionsOf(d, sections);
        double state[2 * kernel::MaxSections * Lanes];
        startAtCheckpoint(task, *checkpoints, read.first, false, state);
        runSections(sections, count, state, w, length, false, nullptr, nullptr);
        if (zeroPhase) {
            startAtCheckpoint(task, *checkpoints, read.last, true, state);
            runSections(sections, count, state, w, length, true, nullptr, nullptr);
        }
    } else {
        // A causal filter reading from the file's first frame starts from zero, as an amplifier
        // switched on there would; every other pass starts settled on its first input.
        runPass(d, w, length, false, !zeroPhase && read.first == 0 ? 0.0 : 1.0);
        if (zeroPhase) runPass(d, w, length, true, 1.0);
    }

    if (out.stride == 1) {  // a row per channel: each lane written in order
        for (int l = 0; l < task.count; ++l) {
            int16_t* row = out.starts[static_cast<std::size_t>(task.channel[l])];
            const double* v = at(left + (from - read.first)) + l;
            for (int64_t k = 0; k < to - from; ++k) row[k] = shown(v[k * Lanes]);
        }
        return;
    }
    for (int64_t k = from; k < to; ++k) {
        const double* v = at(left + (k - read.first));
        const int64_t offset = (k - from) * out.stride;
        for (int l = 0; l < task.count; ++l)
            out.starts[static_cast<std::size_t>(task.channel[l])][offset] = shown(v[l]);
    }
}

// The checkpoints when they hold every filter of designs for this file and save reading.
const FilterCheckpoints* usableCheckpoints(const std::vector<const FilterDesign*>& designs, int64_t from, int64_t to,
                                           int64_t total, const FilterCheckpoints* checkpoints,
                                           FrameWindow withMargins) {
    // With no checkpoints, a file of another length, or an empty or out-of-file stretch, the
    // margins are read instead.
    if (!checkpoints || checkpoints->total() != total || from < 0 || to > total || from >= to) return nullptr;
    for (std::size_t c = 0; c < designs.size(); ++c) {
        const FilterDesign* d = designs[c];
        if (d && !d->sections.empty() && !checkpoints->covers(static_cast<int>(c), *d)) return nullptr;
    }
    // Checkpoints win only when their bounds span fewer frames than the margins. For example,
    // margins of 26 around 1000 to 2000 read 1052 frames, so checkpoints at 0 and 4096 would lose.
    const int64_t span = checkpoints->checkpointAfter(to) - checkpoints->checkpointBefore(from);
    return span < withMargins.last - withMargins.first ? checkpoints : nullptr;
}

// Before takes the largest margin of any filtered channel, and after only that of zero-phase ones,
// since a causal filter needs nothing after. A zero-phase 26 and a causal 400 around 1000 to 2000
// of 5000 frames give 600 to 2026.
FrameWindow marginWindow(const std::vector<const FilterDesign*>& designs, int64_t from, int64_t to, int64_t total) {
    int64_t before = 0, after = 0;
    for (const FilterDesign* d : designs) {
        if (!d || d->sections.empty()) continue;
        before = std::max(before, d->margin);
        if (d->mode == FilterMode::ZeroPhase) after = std::max(after, d->margin);
    }
    FrameWindow window;
    window.first = std::max<int64_t>(0, from - before);
    window.last = std::min(total, to + after);
    return window;
}

void filterInto(const std::vector<const FilterDesign*>& designs, const int16_t* window, int channels, FrameWindow read,
                int64_t total, int64_t from, int64_t to, const Destination& out, const FilterCheckpoints* checkpoints) {
    const FilterCheckpoints* usable =
        usableCheckpoints(designs, from, to, total, checkpoints, marginWindow(designs, from, to, total));
    // Checkpoints are used only if the caller read exactly their bounds; any other window is taken
    // as read for margins.
    if (usable && (read.first != usable->checkpointBefore(from) || read.last != usable->checkpointAfter(to)))
        usable = nullptr;  // read for margins

    const std::vector<Task> tasks = laneGroups(designs, channels);
    if (tasks.empty() || to <= from) return;

    // Each task writes only its own channels, so the two halves never share a value.
    auto runRange = [&](std::size_t first, std::size_t last) {
        std::vector<double> work;
        for (std::size_t t = first; t < last; ++t)
            runTask(tasks[t], window, channels, read, total, from, to, out, work, usable);
    };
    const int64_t frames = read.last - read.first;
    // For example, 3 tasks over 40,000 frames (120,000) split into 2 tasks and 1 task; each half
    // keeps its own work buffer.
    const bool split = tasks.size() >= 2 && frames * static_cast<int64_t>(tasks.size()) >= 100000 &&
                       std::thread::hardware_concurrency() >= 2;
    if (!split) {
        runRange(0, tasks.size());
        return;
    }
    const std::size_t half = (tasks.size() + 1) / 2;
    inTwoThreads([&] { runRange(0, half); }, [&] { runRange(half, tasks.size()); });
}

}  // namespace

// A channel joins the first group with a free lane whose design is sameAs its own, else it opens a
// new group holding its design pointer. Channels past designs.size() or without sections are
// skipped. With 4 lanes, six channels of one design give groups 0-3 and 4-5.
std::vector<LaneGroup> laneGroups(const std::vector<const FilterDesign*>& designs, int channels) {
    std::vector<LaneGroup> groups;
    for (int c = 0; c < channels && c < static_cast<int>(designs.size()); ++c) {
        const FilterDesign* d = designs[static_cast<std::size_t>(c)];
        if (!d || d->sections.empty()) continue;
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const LaneGroup& g) { return g.count < Lanes && g.design->sameAs(*d); });
        if (same == groups.end()) {
            groups.emplace_back();
            same = groups.end() - 1;
            same->design = d;
        }
        same->channel[same->count++] = c;
    }
    return groups;
}

// True exactly when filterWindow would return checkpoint bounds for these arguments.
bool filteredFromCheckpoints(const std::vector<const FilterDesign*>& designs, int64_t from, int64_t to, int64_t total,
                             const FilterCheckpoints* checkpoints) {
    return usableCheckpoints(designs, from, to, total, checkpoints, marginWindow(designs, from, to, total)) != nullptr;
}

FrameWindow filterWindow(const std::vector<const FilterDesign*>& designs, int64_t from, int64_t to, int64_t total,
                         const FilterCheckpoints* checkpoints) {
    const FrameWindow withMargins = marginWindow(designs, from, to, total);
    const FilterCheckpoints* usable = usableCheckpoints(designs, from, to, total, checkpoints, withMargins);
    if (!usable) return withMargins;
    return {usable->checkpointBefore(from), usable->checkpointAfter(to)};
}

void filterFrames(const std::vector<const FilterDesign*>& designs, const int16_t* window, int channels,
                  FrameWindow read, int64_t total, int64_t from, int64_t to, int16_t* out,
                  const FilterCheckpoints* checkpoints) {
    // The raw copy leaves channels without a filter as read; filterInto then overwrites the
    // filtered channels at a stride of channels.
    for (int64_t k = from; k < to; ++k)
        std::copy_n(window + (k - read.first) * channels, channels, out + (k - from) * channels);
    Destination frames;
    frames.stride = channels;
    for (int c = 0; c < channels; ++c) frames.starts.push_back(out + c);
    filterInto(designs, window, channels, read, total, from, to, frames, checkpoints);
}

void filterRows(const std::vector<const FilterDesign*>& designs, const int16_t* window, int channels, FrameWindow read,
                int64_t total, int64_t from, int64_t to, const std::vector<int16_t*>& rows,
                const FilterCheckpoints* checkpoints) {
    Destination byRow;
    byRow.starts = rows;
    // Rows not given are null. Only channels in a lane group are written, so other rows stay as
    // they were.
    byRow.starts.resize(static_cast<std::size_t>(std::max(channels, 0)), nullptr);
    filterInto(designs, window, channels, read, total, from, to, byRow, checkpoints);
}

}  // namespace velundia
