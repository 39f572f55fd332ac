#include "recording/Constants.h"
#include "recording/Section.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velundia {
namespace {

constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

TEST(Section, LoadedSamplesAndValidStarts) {
    struct Case {
        int64_t total, start;
        int32_t loaded;
        bool valid;
    } cases[] = {
        {0, 0, 0, true},                          // empty recording: its one empty section
        {9000, 0, 9000, true},                    // fits whole
        {10000, 0, 10000, true},
        {12000, 0, 10000, true},
        {12000, 5000, 7000, true},                // the tail is shorter than a section
        {12000, 11999, 1, true},                  // the last frame alone
        {12000, 12000, 0, false},                 // at the end: nothing there
        {12000, 20000, 0, false},
        {12000, -1, 0, false},                    // negative start
        {12000, std::numeric_limits<int64_t>::min(), 0, false},
        {Int32Max, Int32Max - 1, 1, true},        // 2^31 - 1 frames declared
        {Int32Max, Int32Max - 5000, 5000, true},
        {Int32Max, 1000000000, 10000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "total " << c.total << " start " << c.start);
        EXPECT_EQ(sectionLoadedSamples(c.total, c.start), c.loaded);
        EXPECT_EQ(isSectionStart(c.total, c.start), c.valid);
    }
}

TEST(Section, NeighboursOverlapByOneVisibleWindow) {
    struct Case {
        int64_t available, start;
        int visible;
        int64_t next, previous, last;
    } cases[] = {
        {312512, 0, 620, 9380, 0, 302512},         // overlap 620: the last window reappears first
        {312512, 9380, 620, 18760, 0, 302512},
        {312512, 20000, 2480, 27520, 12480, 302512},
        {312512, 302512, 620, 302512, 293132, 302512},  // at the last section: stays
        {312512, 400000, 620, 302512, 293132, 302512},  // beyond the end: clamped first
        {312512, -50, 620, 9380, 0, 302512},
        {12000, 0, 155, 2000, 0, 2000},            // the next section is clamped to the last
        {10000, 0, 620, 0, 0, 0},                  // one section only
        {0, 0, 620, 0, 0, 0},
        {50000, 0, 10000, 10000, 0, 40000},        // window as long as a section: no overlap
        {50000, 20000, 12000, 30000, 10000, 40000},
        {50000, 20000, 0, 30000, 10000, 40000},
        {Int32Max, Int32Max - 10000, 620, Int32Max - 10000, Int32Max - 19380, Int32Max - 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "available " << c.available << " start " << c.start << " V " << c.visible);
        EXPECT_EQ(nextSectionStart(c.available, c.start, c.visible), c.next);
        EXPECT_EQ(previousSectionStart(c.available, c.start, c.visible), c.previous);
        EXPECT_EQ(lastSectionStart(c.available), c.last);
    }
}

TEST(Section, StepsForwardThenBackReachEveryWindow) {
    // Walking forward section by section and scrolling to the end of each, every first visible
    // sample 0 .. available - V is reachable: the sections leave no gap.
    const int64_t available = 123457;
    const int visible = 620;
    int64_t reached = 0;  // every first visible sample below this is reachable
    for (int64_t start = 0;;) {
        ASSERT_LE(start, reached);
        reached = start + sectionLoadedSamples(available, start) - visible + 1;
        const int64_t next = nextSectionStart(available, start, visible);
        if (next == start) break;
        start = next;
    }
    EXPECT_EQ(reached, available - visible + 1);
}

TEST(Section, PlaceViewKeepsOrLoadsTheSection) {
    struct Case {
        int64_t available;
        SectionSpan current;
        int visible;
        int64_t first;
        int64_t start;
        int32_t position;
    } cases[] = {
        {312512, {0, 10000}, 620, 0, 0, 0},
        {312512, {0, 10000}, 620, 9380, 0, 9380},           // the last window of the section
        {312512, {0, 10000}, 620, 9381, 4691, 4690},        // one more: a new section around it
        {312512, {20000, 10000}, 620, 25000, 20000, 5000},  // inside: only a scroll
        {312512, {20000, 10000}, 620, 100000, 95310, 4690},
        {312512, {20000, 10000}, 620, 19999, 15309, 4690},
        {312512, {0, 10000}, 620, 312000, 302512, 9380},    // past the last window: the last one
        {312512, {0, 10000}, 620, -7, 0, 0},
        {12000, {0, 10000}, 620, 11000, 2000, 9000},
        {9000, {0, 9000}, 620, 8500, 0, 8380},
        {9000, {0, 9000}, 20000, 5000, 0, 0},               // window longer than the recording
        {0, {0, 0}, 620, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first " << c.first << " current " << c.current.start);
        const SectionPlace place = placeView(c.available, c.current, c.visible, c.first);
        EXPECT_EQ(place.start, c.start);
        EXPECT_EQ(place.position, c.position);
    }
}

TEST(Section, StripPixelToFileFrame) {
    struct Case {
        int64_t total;
        int width, x;
        int64_t sample;
    } cases[] = {
        {10000, 643, 0, 0},        {10000, 643, 321, 4992},  {312512, 643, 642, 312025},
        {312512, 643, -5, 0},      {0, 643, 100, 0},         {Int32Max, 643, 642, 2144143859},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "total " << c.total << " x " << c.x);
        EXPECT_EQ(stripSample(c.total, c.width, c.x), c.sample);
    }
}

// A strip click shows the clicked column's frames: the last column the recording's last window
// even when a column spans more frames than half the view (an hour on a strip: 1.9 s a column).
TEST(Section, StripClickShowsTheColumnAndTheLastColumnTheLastWindow) {
    struct Case {
        const char* what;
        int64_t total;
        int width, x, visible;
        int64_t first;
    } cases[] = {
        {"inside, wide view: centred as before", 25000, 643, 514, 1000, 19984 - 500},
        {"last column, wide view", 25000, 643, 642, 1000, 24961 - 500},
        {"last column, view narrower than a column", 3600000, 1900, 1899, 2000, 3600000 - 2000},
        {"past the last column", 3600000, 1900, 5000, 2000, 3600000 - 2000},
        {"inside, view narrower than a column: starts at the column", 3600000, 1900, 950, 1000, 1800000},
        {"inside, column's end just out of a centred view", 3600000, 1900, 950, 2000, 1801894 - 2000},
        {"first column, wide view: centred (placeView holds it at 0)", 25000, 643, 0, 1000, -500},
        {"first column, view narrower than a column", 3600000, 1900, 0, 1000, 0},
        {"nothing to show", 0, 1900, 5, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stripViewFirst(c.total, c.width, c.x, c.visible), c.first);
    }
}

TEST(Section, StatusTextInSeconds) {
    EXPECT_EQ(sectionStatusText({20000, 10000}, 312512, 1000000), "section 20.000-30.000 s of 312.512 s");
    EXPECT_EQ(sectionStatusText({0, 0}, 0, 1000000), "section 0.000-0.000 s of 0.000 s");
    EXPECT_EQ(sectionStatusText({3, 9997}, 10000, 500000), "section 0.006-20.000 s of 20.000 s");
    EXPECT_EQ(secondsText(Int32Max, 1000000), "2147483.647");
    EXPECT_EQ(secondsText(1, 0), "1.000");  // a rate below 1 a second is taken as 1 a second
    EXPECT_EQ(secondsText(2500, 2500000), "1.000");
    EXPECT_EQ(secondsText(1000, 977500), "1.023");  // fractional rates count exactly
}

}  // namespace
}  // namespace velundia
