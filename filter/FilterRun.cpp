#include "filter/FilterRun.h"

#include "recording/SecondCore.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace velundia {

namespace {

// Four doubles as one value: two SSE2 registers, or one AVX register where the target has it.
typedef double Quad __attribute__((vector_size(32)));
constexpr int Lanes = 8;

struct Octet {
    Quad lo, hi;
};

inline Octet operator*(double k, const Octet& v) { return {k * v.lo, k * v.hi}; }
inline Octet operator+(const Octet& a, const Octet& b) { return {a.lo + b.lo, a.hi + b.hi}; }
inline Octet operator-(const Octet& a, const Octet& b) { return {a.lo - b.lo, a.hi - b.hi}; }

// Up to eight channels that share one filter.
struct Task {
    const FilterDesign* design = nullptr;
    int channel[Lanes] = {};
    int count = 0;
};

// One section over n frames of work, in place, forward or backward, from the state (z0, z1).
// A section at a time keeps its state and coefficients in registers; the results are the same
// as running every section frame by frame, since each section sees only its input sequence.
void runSection(const Biquad& q, Octet z0, Octet z1, Octet* work, int64_t n, bool backward) {
    const double b0 = q.b0, b1 = q.b1, b2 = q.b2, a1 = q.a1, a2 = q.a2;
    auto step = [&](Octet& v) {
        const Octet x = v;
        const Octet y = b0 * x + z0;
        z0 = b1 * x - a1 * y + z1;
        z1 = b2 * x - a2 * y;
        v = y;
    };
    if (backward) {
        for (int64_t i = n - 1; i >= 0; --i) step(work[i]);
    } else {
        for (int64_t i = 0; i < n; ++i) step(work[i]);
    }
}

// One pass of every section: each starts from its steady state for the pass's first input
// (times startScale: 0 starts from a zero state).
void runPass(const FilterDesign& d, Octet* work, int64_t n, bool backward, double startScale) {
    const Octet first = startScale * work[backward ? n - 1 : 0];
    for (std::size_t s = 0; s < d.sections.size(); ++s)
        runSection(d.sections[s], d.steadyState[2 * s] * first, d.steadyState[2 * s + 1] * first, work, n, backward);
}

int16_t shown(double value) {
    if (!(value < 32767.0)) return 32767;  // also what a non-number would show
    if (value <= -32768.0) return -32768;
    // Half away from zero, as lround, without its call per value.
    return static_cast<int16_t>(static_cast<int>(value < 0 ? value - 0.5 : value + 0.5));
}

void runTask(const Task& task, const int16_t* window, int channels, FrameWindow read, int64_t total, int64_t from,
             int64_t to, int16_t* out, std::vector<Octet>& work) {
    const FilterDesign& d = *task.design;
    const int64_t n = read.last - read.first;
    const bool zeroPhase = d.mode == FilterMode::ZeroPhase;
    // Odd reflection at the file's own ends, as long as the frames there allow.
    const int64_t reach = std::min<int64_t>(d.padding, n - 1);
    const int64_t left = zeroPhase && read.first == 0 ? reach : 0;
    const int64_t right = zeroPhase && read.last == total ? reach : 0;
    const int64_t length = left + n + right;
    work.resize(static_cast<std::size_t>(length));
    Octet* w = work.data();

    double lanes[Lanes];
    for (int64_t i = 0; i < n; ++i) {
        const int16_t* frame = window + i * channels;
        for (int l = 0; l < Lanes; ++l) lanes[l] = l < task.count ? frame[task.channel[l]] : 0.0;
        Octet& v = w[left + i];
        for (int l = 0; l < 4; ++l) {
            v.lo[l] = lanes[l];
            v.hi[l] = lanes[4 + l];
        }
    }
    for (int64_t i = 0; i < left; ++i) w[i] = 2.0 * w[left] - w[2 * left - i];
    for (int64_t j = 0; j < right; ++j) w[left + n + j] = 2.0 * w[left + n - 1] - w[left + n - 2 - j];

    runPass(d, w, length, false, !zeroPhase && read.first == 0 ? 0.0 : 1.0);
    if (zeroPhase) runPass(d, w, length, true, 1.0);

    for (int64_t k = from; k < to; ++k) {
        const Octet& v = w[left + (k - read.first)];
        int16_t* frame = out + (k - from) * channels;
        for (int l = 0; l < task.count; ++l)
            frame[task.channel[l]] = shown(l < 4 ? v.lo[l] : v.hi[l - 4]);
    }
}

}  // namespace

FrameWindow filterWindow(const std::vector<const FilterDesign*>& designs, int64_t from, int64_t to, int64_t total) {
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

void filterFrames(const std::vector<const FilterDesign*>& designs, const int16_t* window, int channels,
                  FrameWindow read, int64_t total, int64_t from, int64_t to, int16_t* out) {
    for (int64_t k = from; k < to; ++k)
        std::copy_n(window + (k - read.first) * channels, channels, out + (k - from) * channels);

    std::vector<Task> tasks;
    for (int c = 0; c < channels && c < static_cast<int>(designs.size()); ++c) {
        const FilterDesign* d = designs[static_cast<std::size_t>(c)];
        if (!d || d->sections.empty()) continue;
        auto same = std::find_if(tasks.begin(), tasks.end(),
                                 [&](const Task& t) { return t.count < Lanes && t.design->sameAs(*d); });
        if (same == tasks.end()) {
            tasks.push_back(Task{});
            same = tasks.end() - 1;
            same->design = d;
        }
        same->channel[same->count++] = c;
    }
    if (tasks.empty() || to <= from) return;

    // Each task writes only its own channels of out, so the two halves never share a value.
    auto runRange = [&](std::size_t first, std::size_t last) {
        std::vector<Octet> work;
        for (std::size_t t = first; t < last; ++t) runTask(tasks[t], window, channels, read, total, from, to, out, work);
    };
    const int64_t frames = read.last - read.first;
    const bool split = tasks.size() >= 2 && frames * static_cast<int64_t>(tasks.size()) >= 100000 &&
                       std::thread::hardware_concurrency() >= 2;
    if (!split) {
        runRange(0, tasks.size());
        return;
    }
    const std::size_t half = (tasks.size() + 1) / 2;
    inTwoThreads([&] { runRange(0, half); }, [&] { runRange(half, tasks.size()); });
}

}  // namespace velundia
