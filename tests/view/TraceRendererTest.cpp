/*
 * Checks how traces reach a surface: RenderTraces draws onto a 620 x 341 RasterSurface or onto a
 * RecordingCanvas that logs MoveTo and LineTo calls, from a small constant recording. The TraceBox
 * fixture holds the recording, settings and controls; render draws them, and the tests read the
 * lit rows of one column or the logged vertices. The cases pin down row placement, deflection and
 * clipping, pen shape and width, where a trace ends, ruler ticks, and which drawing covers which.
 * A last test separates drawing (DrawTraces) from writing row centres back into the leads
 * (StoreRowCentres).
 */
#include "view/TraceRenderer.h"

#include "tests/support/RecordingCanvas.h"
#include "tests/support/TinyRecording.h"
#include "view/RasterSurface.h"
#include "view/TraceGeometry.h"
#include "view/TwelveLeadSheet.h"

#include <gtest/gtest.h>

#include <vector>

namespace velundia {
namespace {

using testing::RecordingCanvas;
using testing::TinyRecording;

// Given in the surface's blue-green-red order, as RasterSurface colours are.
constexpr Colour Blue = 0xFF0000;

// A trace box of the design size with the program's defaults; leads as after an open.
struct TraceBox : ::testing::Test {
    TinyRecording tiny = TinyRecording::constant({"I", "II", "III", "aVR"}, 10000, 0);
    ViewSettings settings;
    ViewControls controls;
    std::unique_ptr<RasterSurface> surface = std::make_unique<RasterSurface>(620, 341);

    // Sets the trace size in the controls and makes a new surface of the same size, since a
    // surface keeps its construction size.
    void resize(int width, int height) {
        controls.traceWidth = width;
        controls.traceHeight = height;
        surface = std::make_unique<RasterSurface>(width, height);
    }
    void render() { RenderTraces(*surface, tiny.rec(), tiny.leads, settings, controls); }
    // Rows of column x that are not black, from top to bottom.
    std::vector<int> litRows(int x) const {
        std::vector<int> rows;
        for (int y = 0; y < surface->height(); ++y)
            if (surface->pixel(x, y) != 0) rows.push_back(y);
        return rows;
    }
};

// Four shown leads in 341 rows sit at 37, 113, 189 and 265, as TraceGeometry computes. In move
// mode, the placed positions are used as given; litRows lists them by y, hence the sorted order.
TEST_F(TraceBox, RowCentresAreStoredOutsideMoveModeAndFollowedInside) {
    controls.ruler = false;
    render();
    const int centres[] = {37, 113, 189, 265};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tiny.leads.position[std::size_t(k)], centres[k]);
    EXPECT_EQ(litRows(300), (std::vector<int>{37, 113, 189, 265}));

    controls.moveMode = true;
    tiny.leads.position = {};
    const int placed[] = {150, 20, 300, 60};
    for (int k = 0; k < 4; ++k) tiny.leads.position[std::size_t(k)] = placed[k];
    render();
    EXPECT_EQ(litRows(300), (std::vector<int>{20, 60, 150, 300}));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tiny.leads.position[std::size_t(k)], placed[k]) << "nothing is stored";
}

// Lead I's centre is 113, with gain 25 and divisor 8: 1000 deflects 5 and draws at 108, since
// positive values go up. Clipped, 24000 stops at 50 and draws at 63. Unclipped, 24000 / 25 / 8 =
// 120 puts it at row -7, above the surface, so nothing is lit.
TEST_F(TraceBox, DeflectionsAndClippingOnTheSurface) {
    struct Case {
        int value;
        bool clipping;
        int row;  // centre 113 of the one lead, G 25, gain divisor 8
    } cases[] = {{1000, false, 108}, {-1000, false, 118}, {199, false, 113},
                 {24000, true, 63},  {-24000, true, 163}, {24000, false, -7}};
    controls.ruler = false;
    for (const Case& c : cases) {
        tiny = TinyRecording::constant({"I"}, 10000, c.value);
        settings.clippingOn = c.clipping ? 1 : 0;
        render();
        const std::vector<int> expected = c.row >= 0 ? std::vector<int>{c.row} : std::vector<int>{};
        EXPECT_EQ(litRows(300), expected) << c.value << (c.clipping ? " clipped" : "");
    }
}

// Square widths grow downward from the trace row (108..110 at width 3). Round ones are centred,
// and an even width takes the row above (107, 108).
TEST_F(TraceBox, BrushWidthsAndShapes) {
    struct Case {
        int shape, width;
        std::vector<int> rows;  // flat trace whose row is 108
    } cases[] = {
        {1, 1, {108}}, {1, 3, {108, 109, 110}}, {1, 5, {108, 109, 110, 111, 112}},
        {2, 1, {108}}, {2, 2, {107, 108}},      {2, 3, {107, 108, 109}},
    };
    tiny = TinyRecording::constant({"I"}, 10000, 1000);
    controls.ruler = false;
    for (const Case& c : cases) {
        settings.brushShape = static_cast<BrushShape>(c.shape);
        settings.brushWidth = c.width;
        render();
        EXPECT_EQ(litRows(300), c.rows) << (c.shape == 2 ? "round " : "square ") << c.width;
    }
}

// The last vertex of a trace is a line target and so is not set: a flat lead ends one
// column before the polyline's last x.
TEST_F(TraceBox, FlatTraceEndsBeforeItsLastVertex) {
    // At 1/4, the last vertex is at 1 + 4 * 154 = 617, so 616 is lit. Every other ratio ends at
    // vertex 619 and lights up to 618.
    struct Case {
        int numerator, denominator, lastLit;
    } cases[] = {{1, 4, 616}, {1, 2, 618}, {1, 1, 618}, {2, 1, 618}, {4, 1, 618}};
    tiny = TinyRecording::constant({"I"}, 10000, 1000);
    controls.ruler = false;
    for (const Case& c : cases) {
        settings.sweepNumerator = c.numerator;
        settings.sweepDenominator = c.denominator;
        render();
        for (int x = 0; x < 620; ++x)
            ASSERT_EQ(surface->pixel(x, 108), x <= c.lastLit ? Colour::White : 0u)
                << c.numerator << "/" << c.denominator << " x " << x;
    }
}

// Every vertex shows the sample the sweep rule names, counted from the first visible sample.
TEST_F(TraceBox, VerticesFollowTheSweepRuleFromTheFirstVisibleSample) {
    tiny = TinyRecording::constant({"I"}, 10000, 0);
    // Sample i is 200 * (i % 7); with gain 25 and divisor 8, 200 / 25 / 8 = 1, so the deflection
    // is i % 7 (1200 gives 6).
    for (int i = 0; i < 10000; ++i) tiny.fill(0, 200 * (i % 7), i, i + 1);  // deflection i % 7
    controls.firstSample = 100;
    controls.ruler = false;
    const int ratios[][2] = {{1, 4}, {1, 2}, {1, 1}, {2, 1}, {4, 1}};
    for (const auto& r : ratios) {
        settings.sweepNumerator = r[0];
        settings.sweepDenominator = r[1];
        RecordingCanvas canvas(620, 341);
        RenderTraces(canvas, tiny.rec(), tiny.leads, settings, controls);
        const std::vector<SweepPoint> rule = sweepPoints(620, settings);
        const auto moves = canvas.callsOf(RecordingCanvas::Op::MoveTo);
        const auto lines = canvas.callsOf(RecordingCanvas::Op::LineTo);
        ASSERT_EQ(moves.size(), 1u);
        // One visible lead gives one MoveTo, at sample 100: 100 % 7 = 2, so row 111.
        EXPECT_EQ(moves[0].y, 113 - 100 % 7);
        ASSERT_EQ(lines.size(), rule.size() - 1);
        for (std::size_t j = 1; j < rule.size(); ++j) {
            ASSERT_EQ(lines[j - 1].x, rule[j].x);
            // Vertex j shows sample 100 + rule[j].sample, so the rule is counted from the first
            // visible sample, not from 0.
            ASSERT_EQ(lines[j - 1].y, 113 - (100 + rule[j].sample) % 7) << r[0] << "/" << r[1] << " vertex " << j;
        }
    }
}

// Expected heights: small ticks are one column of 3 pixels. Middle ticks are the column and the
// one before it, at 5 pixels. Large ticks are the column and one on each side, at 9 pixels. All
// stand on the bottom edge; column 0 gets none.
TEST_F(TraceBox, RulerTicks) {
    struct Case {
        int numerator, denominator;
        int column, height;  // visible pixels above the bottom edge
    } cases[] = {
        {1, 1, 19, 0}, {1, 1, 20, 3},  {1, 1, 21, 0}, {1, 1, 98, 0},  {1, 1, 99, 5},  {1, 1, 100, 5},
        {1, 1, 101, 0}, {1, 1, 599, 5}, {1, 1, 600, 5}, {1, 1, 619, 0}, {1, 1, 0, 0},  {4, 1, 5, 3},
        {4, 1, 24, 5}, {4, 1, 25, 5},  {4, 1, 249, 9}, {4, 1, 250, 9}, {4, 1, 251, 9}, {4, 1, 252, 0},
        {4, 1, 248, 0}, {1, 4, 80, 3},  {1, 4, 399, 5},
    };
    // All four leads are hidden, so only the ruler draws.
    tiny.hide(0), tiny.hide(1), tiny.hide(2), tiny.hide(3);
    for (const Case& c : cases) {
        settings.sweepNumerator = c.numerator;
        settings.sweepDenominator = c.denominator;
        render();
        std::vector<int> expected;
        for (int y = 341 - c.height; y < 341; ++y) expected.push_back(y);
        EXPECT_EQ(litRows(c.column), expected) << c.numerator << "/" << c.denominator << " column " << c.column;
    }
    controls.ruler = false;
    render();
    EXPECT_TRUE(litRows(100).empty());
}

// Both leads are placed on row 339 in move mode: lead II's blue covers lead I's green. At column
// 20, the 3-pixel small tick spans rows 338..340, and its white covers both.
TEST_F(TraceBox, LaterLeadsCoverEarlierOnesAndTheRulerCoversAll) {
    controls.moveMode = true;
    tiny.leads.colour[0] = Colour::Green;
    tiny.leads.colour[1] = Blue;
    tiny.leads.position[0] = 339;
    tiny.leads.position[1] = 339;
    tiny.hide(2), tiny.hide(3);
    render();
    EXPECT_EQ(surface->pixel(21, 339), Blue);
    EXPECT_EQ(surface->pixel(20, 339), Colour::White);
}

// Two shown rows: 341 / 2.5 = 136.4, with centres at 68 and 204. Hidden lead II takes no row, so
// lead III uses the second.
TEST_F(TraceBox, HiddenChannelUsesNoRow) {
    tiny = TinyRecording::constant({"I", "II", "III"}, 10000, 0);
    tiny.leads.colour[0] = Colour::Green;
    tiny.leads.colour[2] = Blue;
    tiny.hide(1);
    controls.ruler = false;
    render();
    EXPECT_EQ(litRows(300), (std::vector<int>{68, 204}));
    EXPECT_EQ(surface->pixel(300, 204), Blue);
}

TEST_F(TraceBox, TraceStopsAtTheLastStoredSample) {
    // 2600 columns at four samples per column reach sample 10399; the store ends at 9999,
    // whose vertex is x = 2499.
    tiny = TinyRecording::constant({"I"}, 12000, 1000);
    resize(2600, 341);
    settings.sweepNumerator = 4;
    controls.ruler = false;
    render();
    // Column 2499 is the last vertex, a line target that is not set, so 2498 is the last lit
    // column.
    EXPECT_EQ(surface->pixel(2498, 108), Colour::White);
    for (int x = 2499; x < 2600; ++x) ASSERT_EQ(surface->pixel(x, 108), 0u) << x;

    RecordingCanvas canvas(2600, 341);
    RenderTraces(canvas, tiny.rec(), tiny.leads, settings, controls);
    EXPECT_EQ(canvas.callsOf(RecordingCanvas::Op::LineTo).back().x, 2499);

    // Scrolled to the end: the same, from a later first sample.
    controls.firstSample = 9990;
    // At 1/1 from sample 9990, samples 9990..9999 fall on x = 0..9; vertex 9 is not set, so only x
    // = 0..8 are lit.
    resize(620, 341);
    settings.sweepNumerator = 1;
    render();
    EXPECT_EQ(surface->pixel(8, 108), Colour::White);
    EXPECT_EQ(surface->pixel(9, 108), 0u);
}

// At 1/1, column 150 shows sample 4950, a loaded 1000 at row 108. Column 300 shows sample 5100,
// past the loaded samples, where the store's zeros draw on centre 113.
TEST_F(TraceBox, ZerosOfTheStoreBeyondTheLoadedSamplesDrawOnTheCentre) {
    tiny = TinyRecording::constant({"I"}, 5000, 1000);
    controls.firstSample = 4800;
    controls.ruler = false;
    render();
    EXPECT_EQ(litRows(150), std::vector<int>{108});
    EXPECT_EQ(litRows(300), std::vector<int>{113});
}

// A shown count of 200 with only three leads: the three leads get centres from rowHeight(341,
// 200), slot 3 stays 0, and just three rows light up.
TEST_F(TraceBox, MiscountedShownLeadsNeverReadPastTheArrays) {
    tiny = TinyRecording::constant({"I", "II", "III"}, 10000, 0);
    tiny.rec().shownCount = 200;
    controls.ruler = false;
    render();
    const double rh = rowHeight(341, 200);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(tiny.leads.position[std::size_t(k - 1)], rowCentre(k, rh));
    EXPECT_EQ(tiny.leads.position[3], 0);
    EXPECT_EQ(litRows(300).size(), 3u);
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

// The rows are stored only where the renderer lays them out itself; drawing alone stores nothing.
TEST(TraceRendererRows, StoredOutsideMoveModeAndOffTheSheetOnly) {
    struct Case {
        bool moveMode, twelveLead, stored;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "move " << c.moveMode << " sheet " << c.twelveLead);
        testing::TinyRecording tiny = testing::TinyRecording::constant({"I", "II", "III"}, 100, 0);
        tiny.hide(1);
        ViewControls controls;
        controls.moveMode = c.moveMode;
        controls.twelveLead = c.twelveLead;
        // -7 marks the slots, so any write shows up.
        tiny.leads.position.fill(-7);
        RasterSurface surface(c.twelveLead ? SheetWidth : 620, c.twelveLead ? SheetHeight : 341);
        // Drawing alone must leave the positions untouched, whatever the mode.
        DrawTraces(surface, RenderInputs{tiny.rec(), tiny.leads, ViewSettings{}, controls});
        EXPECT_EQ(tiny.leads.position[0], -7);
        // Stores only outside move mode and off the twelve-lead sheet.
        StoreRowCentres(tiny.leads, tiny.rec(), controls);
        const double rh = rowHeight(341, 2);
        EXPECT_EQ(tiny.leads.position[0], c.stored ? rowCentre(1, rh) : -7);
        EXPECT_EQ(tiny.leads.position[1], c.stored ? rowCentre(2, rh) : -7);
        // With lead II hidden, two leads are shown, so two slots are written (rows 1 and 2 of 2);
        // slot 2 keeps its mark.
        EXPECT_EQ(tiny.leads.position[2], -7);  // two leads shown, two slots
    }
}

}  // namespace
}  // namespace velundia
