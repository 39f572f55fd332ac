/*
 * Tests caliper editing. hitTest decides which part of a measurement lies under a pointer.
 * InteractionScene plays pointer events through the edit handling, and the tests then read the
 * list's hover, grab and drag state and the colours left on the scene's screen. Blue is the
 * resting colour, magenta marks the measurement under the pointer and red marks the one held by a
 * drag. Every test builds its own scene and list, and list.count sets how many entries count as
 * completed.
 */
#include "interaction/MeasurementEdit.h"

#include "tests/interaction/InteractionScene.h"

#include <gtest/gtest.h>

namespace velundia {
namespace {

using testing::InteractionScene;
using S = InteractionScene;

// The interval is the truncated distance between the ends, so 40..80 gives 40. heightRatio2 places
// the bar as a fraction of the trace height.
Measurement measurement(double x1, double x2, double heightRatio2) {
    Measurement m;
    m.x1 = x1;
    m.x2 = x2;
    m.heightRatio2 = heightRatio2;
    m.interval = static_cast<int32_t>(x2 - x1);
    return m;
}

// The ends are tested before the bar. An end claims x within 1 px of it, so 39 and 41 hit the
// first end of 40 and 38 does not. The bar claims columns x1 + 2 to x2 - 2 and rows within 1 of
// trunc(heightRatio2 * H). With H 80 and ratio 0.5 that is row 40, so 39 and 41 hit it and 38 and
// 42 miss it.
TEST(HitTest, StrictBoundsEndsBeforeBarAndTheBarZone) {
    struct Case {
        double x1, x2, heightRatio2;
        int x, y;
        MeasurementPart part;
    } cases[] = {
        // x1 40, x2 80, bar at trunc(80 * 0.5) = 40
        {40, 80, 0.5, 38, 5, MeasurementPart::None},       // exactly 2 px beside
        {40, 80, 0.5, 39, 5, MeasurementPart::FirstEnd},   // 1 px beside
        {40, 80, 0.5, 41, 40, MeasurementPart::FirstEnd},  // at the bar's height the end comes first
        {40, 80, 0.5, 42, 40, MeasurementPart::Bar},       // bar from x1 + 2
        {40, 80, 0.5, 78, 40, MeasurementPart::Bar},       // to x2 - 2
        {40, 80, 0.5, 79, 40, MeasurementPart::SecondEnd},
        {40, 80, 0.5, 82, 40, MeasurementPart::None},
        {40, 80, 0.5, 60, 38, MeasurementPart::None},      // 2 rows above the bar
        {40, 80, 0.5, 60, 39, MeasurementPart::Bar},
        {40, 80, 0.5, 60, 41, MeasurementPart::Bar},
        {40, 80, 0.5, 60, 42, MeasurementPart::None},
        {40, 80, 30.9 / 80, 60, 32, MeasurementPart::None},  // bar at trunc(30.9) = 30
        {40, 80, 30.9 / 80, 60, 31, MeasurementPart::Bar},
        {40, 43, 0.5, 41, 40, MeasurementPart::FirstEnd},   // x2 - x1 < 4: ends only
        {40, 43, 0.5, 42, 40, MeasurementPart::SecondEnd},
        {40, 44, 0.5, 42, 40, MeasurementPart::Bar},        // x2 - x1 = 4: the single column x1 + 2
        {40, 44, 0.5, 42, 37, MeasurementPart::None},
        {40, 44, 0.5, 43, 40, MeasurementPart::SecondEnd},
        {50, 50, 0.5, 51, 40, MeasurementPart::FirstEnd},   // both ends at one x: the first wins
    };
    // The trace names the range and the point of a failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << ".." << c.x2 << " at " << c.x << "," << c.y);
        EXPECT_EQ(hitTest(measurement(c.x1, c.x2, c.heightRatio2), c.x, c.y, S::H), c.part);
    }
}

// x 41 lies beside the first end, so all three lines turn magenta. The grab offsets are each end's
// distance from the pointer: 40 - 41 = -1 and 80 - 41 = 39.
TEST(MeasurementEdit, HoverHighlightsInMagentaAndRemembersTheGrab) {
    S s;
    s.list.entries[0] = measurement(40, 80, 0.5);
    s.list.count = 1;
    s.play({S::move(41, 5)});
    EXPECT_EQ(s.screen.pixel(40, 2), OverlayMagenta);
    EXPECT_EQ(s.screen.pixel(80, 2), OverlayMagenta);
    EXPECT_EQ(s.screen.pixel(45, 40), OverlayMagenta);
    EXPECT_EQ(s.list.hoverIndex, 0);
    EXPECT_EQ(s.list.hoverPart, MeasurementPart::FirstEnd);
    EXPECT_EQ(s.list.grabOffset1, -1);
    EXPECT_EQ(s.list.grabOffset2, 39);

    // Leaving the measurement turns it blue and clears the part, but hoverIndex and the grab
    // offsets keep their last values.
    s.play({S::move(20, 5)});
    EXPECT_EQ(s.screen.pixel(40, 2), OverlayBlue);
    EXPECT_EQ(s.list.hoverPart, MeasurementPart::None);
    EXPECT_EQ(s.list.hoverIndex, 0);
    EXPECT_EQ(s.list.grabOffset1, -1);
}

// x 79 is 1 px left of entry 0's second end (80) and 1 px right of entry 1's first end (78). Both
// are highlighted, but the hover goes to the later entry.
TEST(MeasurementEdit, OverlappingMeasurementsAreBothMagentaAndTheLaterOneIsDragged) {
    S s;
    s.list.entries[0] = measurement(40, 80, 0.5);
    s.list.entries[1] = measurement(78, 120, 0.25);
    s.list.count = 2;
    s.play({S::move(79, 5)});  // second end of 0, first end of 1
    EXPECT_EQ(s.screen.pixel(40, 2), OverlayMagenta);
    EXPECT_EQ(s.screen.pixel(120, 2), OverlayMagenta);
    EXPECT_EQ(s.list.hoverIndex, 1);
    EXPECT_EQ(s.list.hoverPart, MeasurementPart::FirstEnd);

    // Only entry 1's first end follows the press. It moves to 90, its bar moves to 60 / H and its
    // interval becomes 120 - 90 = 30. Entry 0 keeps x2 80 and goes back to blue.
    s.play({S::press(79, 5), S::move(90, 60)});
    EXPECT_EQ(s.list.entries[0].x2, 80);
    EXPECT_EQ(s.list.entries[1].x1, 90);
    EXPECT_DOUBLE_EQ(s.list.entries[1].heightRatio2, 60.0 / S::H);
    EXPECT_EQ(s.list.entries[1].interval, 30);
    EXPECT_EQ(s.screen.pixel(90, 2), OverlayRed);
    EXPECT_EQ(s.screen.pixel(40, 2), OverlayBlue);
}

// Scans one row strictly between the truncated ends, to tell which row the red bar was drawn on.
bool redBetween(const RasterSurface& screen, int row, const Measurement& m) {
    for (int x = static_cast<int>(m.x1) + 1; x < static_cast<int>(m.x2); ++x)
        if (screen.pixel(x, row) == OverlayRed) return true;
    return false;
}

// An end dragged across the other becomes the other end and stays the one being dragged.
TEST(MeasurementEdit, AnEndDraggedPastTheOtherExchangesAndGoesOn) {
    // grabX picks the end to drag. cross is where it passes the other end, and on is a later x
    // that shows the swapped end goes on following the pointer.
    struct Case {
        int grabX;
        int crossX, crossY;
        double x1, x2;
        MeasurementPart dragPart;
        int onX;
        double x1After, x2After;
    } cases[] = {
        {40, 100, 20, 80, 100, MeasurementPart::SecondEnd, 90, 80, 90},  // first end to the right of the second
        {80, 20, 20, 20, 40, MeasurementPart::FirstEnd, 30, 30, 40},     // second end to the left of the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grabX);
        S s;
        s.list.entries[0] = measurement(40, 80, 0.5);
        s.list.count = 1;
        // The move comes first because the press acts on the part that the hover recorded.
        s.play({S::move(c.grabX, 5), S::press(c.grabX, 5), S::move(c.crossX, c.crossY)});
        const Measurement& m = s.list.entries[0];
        // In case one, the first end is taken from 40 to 100. The ends become 80 and 100, so the
        // interval is 20, and the drag now holds the second end.
        EXPECT_EQ(m.x1, c.x1);
        EXPECT_EQ(m.x2, c.x2);
        EXPECT_EQ(m.interval, 20);
        EXPECT_EQ(s.list.dragPart, c.dragPart);
        // An end drag also moves the bar to the pointer's row.
        EXPECT_DOUBLE_EQ(m.heightRatio2, c.crossY / double(S::H));

        // Moving to onX moves only the held end, giving 80..90 or 30..40 and an interval of 10.
        s.play({S::move(c.onX, 60)});
        EXPECT_EQ(m.x1, c.x1After);
        EXPECT_EQ(m.x2, c.x2After);
        EXPECT_EQ(m.interval, 10);
        EXPECT_EQ(s.screen.pixel(c.onX, 2), OverlayRed);
        EXPECT_TRUE(redBetween(s.screen, 60, m));  // the bar follows the pointer's height
        EXPECT_FALSE(redBetween(s.screen, c.crossY, m));

        // After the release, moving away shows the measurement blue again.
        s.play({S::release(), S::move(150, 5)});
        EXPECT_FALSE(s.list.dragging);
        EXPECT_EQ(s.screen.pixel(c.onX, 2), OverlayBlue);
    }
}

// A bar drag keeps both grab offsets, so the ends stay 20 px either side of the pointer. Nothing
// clamps them to the box: the pointer at 10 gives -10..30, and at W - 5 it gives W - 25..W + 15.
TEST(MeasurementEdit, BarDragMovesBothEndsAndTheBarAlsoInTheEdgeZones) {
    S s;
    s.list.entries[0] = measurement(40, 80, 0.5);
    s.list.count = 1;
    const ViewSettings before = s.settings;
    s.play({S::move(60, 41)});
    ASSERT_EQ(s.list.hoverPart, MeasurementPart::Bar);
    EXPECT_EQ(s.list.grabOffset1, -20);
    EXPECT_EQ(s.list.grabOffset2, 20);

    struct Step {
        int x, y;
        double x1, x2;
    } steps[] = {{10, 20, -10, 30}, {S::W - 5, 70, S::W - 25, S::W + 15}, {70, 10, 50, 90}};
    // The press at the hovered bar starts the drag. Every step below only moves the pointer.
    s.play({S::press(60, 41)});
    for (const Step& st : steps) {
        SCOPED_TRACE(st.x);
        s.play({S::move(st.x, st.y)});
        EXPECT_EQ(s.list.entries[0].x1, st.x1);
        EXPECT_EQ(s.list.entries[0].x2, st.x2);
        EXPECT_DOUBLE_EQ(s.list.entries[0].heightRatio2, st.y / double(S::H));
        EXPECT_EQ(s.list.entries[0].interval, 40);
        EXPECT_EQ(s.list.dragPart, MeasurementPart::Bar);
    }
    // The bar is red at the last row, 10, and its first row, 41, shows the trace again because the
    // old bar was erased.
    EXPECT_EQ(s.screen.pixel(60, 10), OverlayRed);
    EXPECT_EQ(s.screen.pixel(60, 41), S::TraceColour);
    // A caliper drag touches nothing but the measurement.
    EXPECT_EQ(s.settings.sweepNumerator, before.sweepNumerator);
    EXPECT_EQ(s.settings.currentLead, before.currentLead);
}

// The hover at x 40 leaves hoverIndex set after the move to empty space. A right press there then
// holds that measurement red, with no part to move.
TEST(MeasurementEdit, RightPressOnEmptySpaceAfterAHighlightHoldsTheMeasurementRed) {
    S s;
    s.list.entries[0] = measurement(40, 80, 0.5);
    s.list.count = 1;
    s.play({S::move(40, 5), S::move(140, 5), S::press(140, 5, PointerButton::Right)});
    EXPECT_TRUE(s.list.dragging);
    EXPECT_EQ(s.list.dragPart, MeasurementPart::None);
    EXPECT_EQ(s.screen.pixel(40, 2), OverlayRed);

    // While it is held by the right button, moving changes nothing, and a right release does not
    // end the hold.
    s.play({S::move(10, 70), S::release(PointerButton::Right)});
    EXPECT_TRUE(s.list.dragging);  // only a left release or the next right press ends it
    EXPECT_EQ(s.list.entries[0].x1, 40);
    EXPECT_EQ(s.list.entries[0].x2, 80);
    EXPECT_DOUBLE_EQ(s.list.entries[0].heightRatio2, 0.5);
    EXPECT_EQ(s.screen.pixel(40, 2), OverlayRed);

    // A second right press ends the hold, and the next move shows blue.
    s.play({S::press(10, 70, PointerButton::Right), S::move(150, 5)});
    EXPECT_FALSE(s.list.dragging);
    EXPECT_EQ(s.screen.pixel(40, 2), OverlayBlue);
}

// A drag that goes on after its measurement was removed names no completed one: nothing moves.
TEST(MeasurementEdit, DragOfARemovedMeasurementMovesNothing) {
    // The shift-press while entry 1 is held leaves count 1 with hoverIndex still 1, which is past
    // the last completed entry.
    S s;
    s.list.entries[0] = measurement(20, 40, 0.5);
    s.list.entries[1] = measurement(100, 120, 0.5);
    s.list.count = 2;
    s.play({S::move(100, 5), S::press(100, 5, PointerButton::Right), S::shiftPress(100, 5)});
    ASSERT_EQ(s.list.count, 1);
    ASSERT_TRUE(s.list.dragging);
    ASSERT_EQ(s.list.hoverIndex, 1);
    // Copied so the test can show that the slot beyond count is not written by later moves.
    const Measurement left = s.list.entries[1];

    // Entry 0 keeps 20..40 and is blue, and nothing is drawn at x 60.
    s.play({S::move(60, 30)});
    EXPECT_EQ(s.list.entries[0].x1, 20);
    EXPECT_EQ(s.list.entries[0].x2, 40);
    EXPECT_EQ(s.list.entries[1].x1, left.x1);
    EXPECT_EQ(s.list.entries[1].x2, left.x2);
    EXPECT_EQ(s.list.entries[1].heightRatio2, left.heightRatio2);
    EXPECT_EQ(s.screen.pixel(20, 2), OverlayBlue);
    EXPECT_EQ(s.screen.pixel(60, 2), S::TraceColour);
}

}  // namespace
}  // namespace velundia
