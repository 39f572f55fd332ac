// The frames a foreign file's reader keeps: what it finds, how the parts of a run join, and
// what goes when the budget is reached.
#include "formats/RunCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace velundia {
namespace {

// Two channels; frame f holds f and -f.
std::vector<int16_t> frames(int64_t first, int64_t last) {
    std::vector<int16_t> v;
    for (int64_t f = first; f < last; ++f) {
        v.push_back(static_cast<int16_t>(f));
        v.push_back(static_cast<int16_t>(-f));
    }
    return v;
}

void keep(RunCache& cache, int64_t start, int64_t first, int64_t last) {
    const std::vector<int16_t> v = frames(first, last);
    cache.keep(start, first, last, v.data(), 2);
}

TEST(RunCache, FindsOnlyWhatARunHolds) {
    RunCache cache(1000);
    keep(cache, 100, 120, 180);
    EXPECT_NE(nullptr, cache.find(100, 120, 180));
    EXPECT_NE(nullptr, cache.find(100, 130, 131));
    EXPECT_EQ(nullptr, cache.find(100, 110, 150));  // begins before what is held
    EXPECT_EQ(nullptr, cache.find(100, 150, 200));  // ends after it
    EXPECT_EQ(nullptr, cache.find(200, 200, 210));  // another run
}

TEST(RunCache, PartsOfARunThatMeetAreJoinedElseTheLaterIsKept) {
    struct Case {
        const char* what;
        int64_t heldFirst, heldLast, keptFirst, keptLast;
        int64_t first, last;  // what the run holds afterwards
    };
    const Case cases[] = {
        {"the end of one read, then the start of the next", 150, 200, 100, 150, 100, 200},
        {"overlapping", 100, 160, 140, 200, 100, 200},
        {"within what is held", 100, 200, 120, 130, 100, 200},
        {"apart: the later part only", 100, 120, 180, 200, 180, 200},
    };
    for (const Case& c : cases) {
        RunCache cache(1000);
        keep(cache, 100, c.heldFirst, c.heldLast);
        keep(cache, 100, c.keptFirst, c.keptLast);
        const RunCache::Run* run = cache.find(100, c.first, c.last);
        ASSERT_NE(nullptr, run) << c.what;
        EXPECT_EQ(c.first, run->first) << c.what;
        EXPECT_EQ(c.last, run->last) << c.what;
        EXPECT_EQ(frames(c.first, c.last), run->values) << c.what;
        EXPECT_EQ(run->values.size(), cache.heldValues()) << c.what;
    }
}

TEST(RunCache, TheOldestGoFirstAndNothingIsKeptPastTheBudget) {
    RunCache cache(2 * 300);  // 300 frames of two channels
    keep(cache, 0, 0, 100);
    keep(cache, 100, 100, 200);
    keep(cache, 200, 200, 300);
    keep(cache, 300, 300, 350);  // the run at 0 goes
    EXPECT_EQ(nullptr, cache.find(0, 0, 100));
    EXPECT_NE(nullptr, cache.find(100, 100, 200));
    EXPECT_NE(nullptr, cache.find(300, 300, 350));
    EXPECT_EQ(2u * 250, cache.heldValues());
    keep(cache, 400, 400, 800);  // larger than the whole budget: not kept, nothing lost for it
    EXPECT_EQ(nullptr, cache.find(400, 400, 800));
    EXPECT_NE(nullptr, cache.find(100, 100, 200));
}

}  // namespace
}  // namespace velundia
