#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace velundia {

// Frames read lately from a foreign file, as its source presents them (every channel,
// channel-interleaved, raw units), kept a run at a time so that frames asked for again (a
// section, then its filter pass; a jump back) are not read again. A run is a fixed stretch of
// frames named by its first frame; each holds the part of it that was read (the whole run, or an
// end of a read), joined with what it held when the two meet. The latest kept last; the oldest go
// first when more than the budget would be held.
class RunCache {
public:
    struct Run {
        int64_t start = 0;            // the run's first frame
        int64_t first = 0, last = 0;  // the frames [first, last) held
        std::vector<int16_t> values;  // those frames
    };

    explicit RunCache(std::size_t budgetValues) : budget_(budgetValues) {}

    // The run at start when it holds frames [first, last); else nothing.
    const Run* find(int64_t start, int64_t first, int64_t last) const;
    // Keeps frames [first, last) of the run at start, values from frame first on.
    void keep(int64_t start, int64_t first, int64_t last, const int16_t* values, std::size_t channels);
    std::size_t heldValues() const { return held_; }

private:
    std::deque<Run> runs_;
    std::size_t budget_;
    std::size_t held_ = 0;
};

}  // namespace velundia
