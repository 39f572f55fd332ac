/*
 * Tests what opening a recording does to the view state. defaultOverviewLead gives channel 2 once
 * a file has three or more channels and -1 below that. resetViewAfterOpen clears the selection,
 * move mode, first sample and measurement list, and keeps the sweep and global gain.
 */
#include "interaction/OpenedFile.h"

#include "tests/support/TinyRecording.h"

#include <gtest/gtest.h>

namespace velundia {
namespace {

using testing::TinyRecording;

TEST(OpenedFile, OverviewLeadIsTheThirdChannelFromThreeChannelsOn) {
    struct Case {
        int channels, lead;
    } cases[] = {{0, -1}, {1, -1}, {2, -1}, {3, 2}, {80, 2}};
    for (const Case& c : cases) EXPECT_EQ(defaultOverviewLead(c.channels), c.lead) << c.channels;
}

// Whatever the view and the divider were doing, an open leaves the same state behind; only the
// sheet's divisor and the overview lead depend on the file.
TEST(OpenedFile, ResetsTheViewAndTheDividerAndFillsTheControlValues) {
    struct Case {
        std::vector<std::string> names;
        const char* firstGain;
        int amplitudeDivisor, overviewLead;
    } cases[] = {{{"I", "II"}, "2mv", 215, -1}, {{"I", "II", "III"}, "1mv", 86, 2}};
    for (const Case& c : cases) {
        TinyRecording tiny = TinyRecording::constant(c.names, 10, 0);
        tiny.rec().channelTable.setCell(2, 1, c.firstGain);
        // Every field starts away from its default, so each reset shows in the results.
        ViewSettings settings;
        settings.sweepNumerator = 4;
        ViewControls controls;
        controls.overviewLead = 7;
        controls.listSelection = 1;
        controls.moveMode = true;
        controls.firstSample = 900;
        controls.globalGain = 3;
        MeasurementList list;
        list.count = 5;
        list.dividerArmed = true;
        list.firstPointPending = true;

        resetViewAfterOpen(tiny.rec(), settings, controls, list);

        SCOPED_TRACE(c.firstGain);
        EXPECT_EQ(settings.amplitudeDivisor, c.amplitudeDivisor);
        EXPECT_EQ(settings.sweepNumerator, 4);  // the sweep stays
        EXPECT_EQ(controls.overviewLead, c.overviewLead);
        EXPECT_EQ(controls.listSelection, -1);
        EXPECT_FALSE(controls.moveMode);
        EXPECT_EQ(controls.firstSample, 0);
        EXPECT_EQ(controls.globalGain, 3);  // the gain stays
        EXPECT_EQ(list.count, 0);
        EXPECT_FALSE(list.dividerArmed);
        EXPECT_FALSE(list.firstPointPending);
    }
}

}  // namespace
}  // namespace velundia
