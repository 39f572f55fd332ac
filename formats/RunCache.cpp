/*
 * Caches recently read channel-interleaved frames by run, keyed by each run's start frame. find
 * answers a read only when a single held stretch covers it. keep stores a new stretch, joining it
 * with an overlapping or touching stretch of the same run, then drops the oldest runs to stay
 * within the value budget. The deque holds runs oldest first: every kept run goes to the back.
 */
#include "formats/RunCache.h"

#include <algorithm>
#include <utility>

namespace velundia {

const RunCache::Run* RunCache::find(int64_t start, int64_t first, int64_t last) const {
    for (const Run& run : runs_)
        if (run.start == start) return run.first <= first && last <= run.last ? &run : nullptr;
    return nullptr;
}

void RunCache::keep(int64_t start, int64_t first, int64_t last, const int16_t* values, std::size_t channels) {
    if (last <= first) return;
    Run run{start, first, last,
            std::vector<int16_t>(values, values + static_cast<std::size_t>(last - first) * channels)};
    const auto same = std::find_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.start == start; });
    if (same != runs_.end()) {
        // Touching stretches count as meeting: [0,10) and [10,20) join into [0,20). Stretches that
        // do not meet are not joined: the old one is dropped below and only the new one is kept.
        if (same->first <= last && first <= same->last) {  // they meet: one stretch of both
            const int64_t from = std::min(first, same->first), to = std::max(last, same->last);
            std::vector<int16_t> joined(static_cast<std::size_t>(to - from) * channels);
            std::copy(
                same->values.begin(), same->values.end(),
                joined.begin() + static_cast<std::ptrdiff_t>((same->first - from) * static_cast<int64_t>(channels)));
            // Copied after the old values, so the new values win where the two overlap. For
            // example, old [10,20) and new [15,30) with 2 channels give 40 values, with the new
            // ones starting at offset (15-10)*2 = 10.
            std::copy(run.values.begin(), run.values.end(),
                      joined.begin() + static_cast<std::ptrdiff_t>((first - from) * static_cast<int64_t>(channels)));
            run = Run{start, from, to, std::move(joined)};
        }
        held_ -= same->values.size();
        runs_.erase(same);
    }
    // A run larger than the whole budget is not kept, and the same-start run erased above stays
    // gone.
    if (run.values.size() > budget_) return;
    while (!runs_.empty() && held_ + run.values.size() > budget_) {
        held_ -= runs_.front().values.size();
        runs_.pop_front();
    }
    held_ += run.values.size();
    runs_.push_back(std::move(run));
}

}  // namespace velundia
