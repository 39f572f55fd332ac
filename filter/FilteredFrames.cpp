/*
 * Filters a recorded source so that any stretch comes out as if each channel had been filtered
 * whole. The constructor keeps one design per channel, notes which ones have sections, and sets
 * the block size. readStretch reads the window that filterWindow picks into window_ and runs
 * filterFrames on it. read serves requests from one cached block (cached_, cachedFrom_,
 * cachedTo_), refilling that block through readStretch.
 */
#include "filter/FilteredFrames.h"

#include <algorithm>

namespace velundia {

FilteredFrames::FilteredFrames(FrameSource& recorded, std::vector<FilterDesign> designs)
    : recorded_(recorded), designs_(std::move(designs)) {
    // Missing designs become defaults without sections, designs past the channel count are
    // dropped, and a negative count gives none. active_ points into designs_, so designs_ must not
    // be resized after the loop below.
    designs_.resize(static_cast<std::size_t>(std::max(recorded_.channelCount(), 0)));
    int64_t margin = 0;
    for (const FilterDesign& d : designs_) {
        const bool on = !d.sections.empty();
        active_.push_back(on ? &d : nullptr);
        any_ = any_ || on;
        if (on) margin = std::max(margin, d.margin);
    }
    // A margin of 10000 gives blocks of 65536 frames; a margin of 100000 gives blocks of 100000.
    block_ = std::max<int64_t>(65536, margin);
}

int64_t FilteredFrames::marginBefore() const {
    int64_t before = 0;
    for (const FilterDesign* d : active_)
        if (d) before = std::max(before, d->margin);
    return before;
}

// Only zero-phase designs need frames after the stretch, because a causal pass runs forward only.
int64_t FilteredFrames::marginAfter() const {
    int64_t after = 0;
    for (const FilterDesign* d : active_)
        if (d && d->mode == FilterMode::ZeroPhase) after = std::max(after, d->margin);
    return after;
}

bool FilteredFrames::readStretch(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) {
    const int64_t total = framesHeld();
    from = std::clamp<int64_t>(from, 0, total);
    // Leaves 0 <= from <= to <= total; a request wholly past the end becomes empty.
    to = std::clamp<int64_t>(to, from, total);
    if (!any_) return recorded_.read(from, to, frames, error);
    const FrameWindow window = filterWindow(active_, from, to, total);
    if (!recorded_.read(window.first, window.last, window_, error)) return false;
    frames.assign(static_cast<std::size_t>((to - from) * channelCount()), 0);
    filterFrames(active_, window_.data(), channelCount(), window, total, from, to, frames.data());
    return true;
}

bool FilteredFrames::read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) {
    const int64_t total = framesHeld();
    from = std::clamp<int64_t>(from, 0, total);
    to = std::clamp<int64_t>(to, from, total);
    if (!any_) return recorded_.read(from, to, frames, error);
    const auto channels = static_cast<std::size_t>(channelCount());
    frames.assign(static_cast<std::size_t>(to - from) * channels, 0);
    // Each turn copies from the cached block up to its end or to `to`, whichever comes first. A
    // stretch that spans blocks therefore refills the cache once per block.
    for (int64_t at = from; at < to;) {
        if (at < cachedFrom_ || at >= cachedTo_) {
            // The block is rounded down to a multiple of block_. With blocks of 65536, at = 70000
            // fills [65536, 131072), cut at total.
            const int64_t first = at / block_ * block_;
            // The cache is marked empty before the read, so a failed read leaves no block that
            // cached_ may no longer hold.
            cachedFrom_ = cachedTo_ = -1;
            if (!readStretch(first, std::min(first + block_, total), cached_, error)) return false;
            cachedFrom_ = first;
            cachedTo_ = std::min(first + block_, total);
        }
        const int64_t end = std::min(to, cachedTo_);
        std::copy(cached_.begin() + static_cast<std::ptrdiff_t>((at - cachedFrom_) * static_cast<int64_t>(channels)),
                  cached_.begin() + static_cast<std::ptrdiff_t>((end - cachedFrom_) * static_cast<int64_t>(channels)),
                  frames.begin() + static_cast<std::ptrdiff_t>((at - from) * static_cast<int64_t>(channels)));
        at = end;
    }
    return true;
}

}  // namespace velundia
