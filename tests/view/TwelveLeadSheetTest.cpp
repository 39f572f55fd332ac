/*
 * Checks the twelve-lead sheet drawn by RenderTraces when controls.twelveLead is set. The first
 * test calls the sheet's pure helpers directly: calibration factor and caption, deflection in
 * pixels and cell placement. The fixture tests render a constant TinyRecording into a
 * RasterSurface and check single pixels or runs of black rows against those numbers. Each test
 * changes the shared settings, controls or recording first and then calls render(), so a change
 * made after render() only shows on the next render.
 */
#include "view/TwelveLeadSheet.h"

#include "tests/support/RecordingCanvas.h"
#include "tests/support/TinyRecording.h"
#include "view/RasterSurface.h"
#include "view/TraceRenderer.h"

#include <gtest/gtest.h>

#include <QImage>

namespace velundia {
namespace {

using testing::RecordingCanvas;
using testing::TinyRecording;

// Sheet traces are checked against this colour. Changing a lead's colour leaves the sheet image
// the same, as the lead-settings test shows.
constexpr Colour Black = 0x000000;

// The standard lead order. A lead's index here is the number passed to sheetCell, so index 4 is
// aVL and index 11 is V6.
const std::vector<std::string> TwelveNames = {"I", "II", "III", "aVR", "aVL", "aVF",
                                              "V1", "V2", "V3", "V4", "V5", "V6"};

// Whether a sheet column (or row) below `limit` lies on the grid: a 2-pixel line at every
// multiple of 8 and a 4-pixel one at every multiple of 40; an even pen width covers the
// line's own pixel and those before it.
bool onGrid(int v, int limit) {
    // Scans lines v-1 to v+2. A minor line at 8 lights v = 7 and 8, because it must equal v or
    // v+1. A major line at 40 lights v = 38 to 41.
    for (int line = v - 1; line <= v + 2; ++line) {
        // Lines outside the sheet don't count, so a pixel next to the edge is never on a line at
        // the limit itself.
        if (line < 0 || line >= limit) continue;
        if (line % 8 == 0 && (line == v || line == v + 1)) return true;
        if (line % 40 == 0) return true;
    }
    return false;
}

// By default the recording holds 10000 zero samples for each of the twelve leads. Every trace is
// then flat on its baseline and only the pulses and grid stand out.
struct Sheet : ::testing::Test {
    TinyRecording tiny = TinyRecording::constant(TwelveNames, 10000, 0);
    ViewSettings settings;
    ViewControls controls;
    RasterSurface surface{SheetWidth, SheetHeight};

    Sheet() {
        settings.amplitudeDivisor = 215;
        controls.twelveLead = true;
    }
    void render() { RenderTraces(surface, tiny.rec(), tiny.leads, settings, controls); }
    bool black(int x, int y) const { return surface.pixel(x, y) == Black; }
    // Scans the half-open range [from, to) in one column and returns the black rows from top to
    // bottom.
    std::vector<int> blackRows(int x, int from, int to) const {
        std::vector<int> rows;
        for (int y = from; y < to; ++y)
            if (black(x, y)) rows.push_back(y);
        return rows;
    }
};

// The factor halves with each position below 2. Deflection is sample / divisor / factor truncated
// toward zero: 430/215 = 2, then 2/2 = 1 and 2/4 = 0. 430/86 = 5 gives 2 and 1, and -430 gives -5.
// The checked cells fit column = lead / 3 at 480 pixels and row = lead % 3 at 400 pixels below
// 240.
TEST(SheetGeometry, CalibrationFactorsCaptionsAndCells) {
    struct Case {
        int position, factor;
        const char* caption;
    } cases[] = {{2, 1, "x1"}, {1, 2, "x1/2"}, {0, 4, "x1/4"}};
    for (const Case& c : cases) {
        EXPECT_EQ(calibrationFactor(c.position), c.factor);
        EXPECT_STREQ(calibrationCaption(c.position), c.caption);
    }
    struct Deflection {
        int sample, divisor, factor, pixels;
    } deflections[] = {{430, 215, 1, 2}, {430, 215, 2, 1}, {430, 215, 4, 0}, {430, 86, 1, 5},
                       {430, 86, 2, 2},  {430, 86, 4, 1},  {-430, 86, 1, -5}, {80 * 86, 86, 4, 20}};
    for (const Deflection& d : deflections)
        EXPECT_EQ(sheetDeflection(d.sample, d.divisor, d.factor), d.pixels) << d.sample << "/" << d.divisor << "/" << d.factor;
    EXPECT_EQ(sheetCell(4).originX, 480);
    EXPECT_EQ(sheetCell(4).baseline, 640);
    EXPECT_EQ(sheetCell(11).originX, 1440);
    EXPECT_EQ(sheetCell(11).baseline, 1040);
}

// Rows above the first baseline's pulses carry only the grid: pink lines on white, pixel for pixel.
TEST_F(Sheet, PinkGridOnWhite) {
    // Rows 0 to 149 lie above lead 0's pulse top at 160, so only the grid can be there. The second
    // loop checks column 1000 below the last baseline 1040.
    render();
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < SheetWidth; ++x)
            ASSERT_EQ(surface.pixel(x, y),
                      onGrid(x, SheetWidth) || onGrid(y, SheetHeight) ? SheetGridColour : Colour::White)
                << x << "," << y;
    for (int y = 1200; y < SheetHeight; ++y)
        ASSERT_EQ(surface.pixel(1000, y),
                  onGrid(1000, SheetWidth) || onGrid(y, SheetHeight) ? SheetGridColour : Colour::White);
}

// A constant 430 raises lead 0's trace above baseline 240 by its deflection. At divisor 86 and
// position 2 that is 5, so the expected row is 236.
TEST_F(Sheet, SampleOf430AtBothDivisorsAndAllFactors) {
    struct Case {
        int divisor, position, deflection;
    } cases[] = {{215, 2, 2}, {215, 1, 1}, {215, 0, 0}, {86, 2, 5}, {86, 1, 2}, {86, 0, 1}};
    tiny = TinyRecording::constant(TwelveNames, 10000, 430);
    for (const Case& c : cases) {
        settings.amplitudeDivisor = c.divisor;
        // Positions follow calibrationFactor: 2, 1 and 0 give factors 1, 2 and 4, as the
        // deflection column of the cases shows.
        controls.calibrationSteps[0] = c.position;
        render();
        // The square brush's first pass lies one row below the trace.
        EXPECT_EQ(blackRows(201, 150, 300), std::vector<int>{240 - c.deflection + 1})
            << c.divisor << " at bar position " << c.position;
    }
}

// Lead 4's cell has baseline 640. Its pulse is flat to x 929, rises 80 rows to 560, runs flat to
// 950, falls back and runs flat to 959.
TEST_F(Sheet, PulseOfLeadFourAndOriginOfLeadEleven) {
    for (const bool round : {true, false}) {
        // A round brush of width 1 draws without offset; the square brush one row lower.
        settings.brushShape = round ? BrushShape::Round : BrushShape::Square;
        const int o = round ? 0 : 1;
        render();
        SCOPED_TRACE(round ? "round" : "square");
        for (int x = 920; x < 930; ++x) EXPECT_TRUE(black(x, 640 + o)) << x;
        EXPECT_EQ(blackRows(930, 500, 700), [&] {
            std::vector<int> rows;
            for (int y = 560; y <= 640; ++y) rows.push_back(y + o);
            return rows;
        }());
        for (int x = 930; x < 950; ++x) EXPECT_TRUE(black(x, 560 + o)) << x;
        for (int y = 560; y <= 640; ++y) EXPECT_TRUE(black(950, y + o)) << y;
        for (int x = 950; x < 960; ++x) EXPECT_TRUE(black(x, 640 + o)) << x;
        // The pulse is an outline, so its inside at row 600 stays clear.
        EXPECT_FALSE(black(940, 600));
        EXPECT_TRUE(blackRows(940, 500, 700) == std::vector<int>{560 + o});

        // Lead 11's trace starts exactly at its cell origin 1440 with nothing just above it, and
        // runs flat to x 1878.
        EXPECT_TRUE(black(1440, 1040 + o));
        EXPECT_FALSE(black(1440, 1039 + o));
        for (int x = 1440; x < 1879; ++x) ASSERT_TRUE(black(x, 1040 + o)) << x;
    }
}

// With width 2 the square brush covers baseline+1 and +2, and the round brush covers baseline-1
// and baseline. The pulse top at 160 moves the same way.
TEST_F(Sheet, BrushOfWidthTwo) {
    struct Case {
        int shape;
        std::vector<int> rows;  // of lead 0, flat on baseline 240
    } cases[] = {{1, {241, 242}}, {2, {239, 240}}};
    settings.brushWidth = 2;
    for (const Case& c : cases) {
        settings.brushShape = static_cast<BrushShape>(c.shape);
        render();
        EXPECT_EQ(blackRows(201, 150, 300), c.rows) << (c.shape == 2 ? "round" : "square");
        const int top = 240 - 80;
        // Column 460 lies inside lead 0's pulse, so its top edge shows the same two-row pattern
        // shifted from 240 to 160.
        EXPECT_EQ(blackRows(460, 100, 200), (std::vector<int>{top + c.rows[0] - 240, top + c.rows[1] - 240}));  // pulse top
    }
}

// 1000/215 truncates to 4, so lead 0 sits at 236, plus one row for the square brush. Leads with no
// channel still get their baseline and their pulse.
TEST_F(Sheet, FewerThanTwelveChannelsDrawFlatLinesWithPulses) {
    tiny = TinyRecording::constant({"I", "II", "III"}, 10000, 1000);
    render();
    EXPECT_EQ(blackRows(201, 150, 300), std::vector<int>{240 - 4 + 1});
    // Lead 5, column 1, row 2: nothing in the store, flat on its baseline 1040.
    EXPECT_EQ(blackRows(601, 900, 1100), std::vector<int>{1041});
    // Lead 5's pulse top is 1040 - 80 = 960, drawn one row lower by the square brush.
    EXPECT_EQ(blackRows(940, 900, 1100), std::vector<int>{961});
}

// Hiding a lead, its colour, gain divisor and clip width, clipping, sweep, global gain and the
// ruler all leave the sheet image pixel for pixel the same.
TEST_F(Sheet, LeadSettingsAndTheTraceBoxSettingsLeaveTheSheetAlone) {
    tiny = TinyRecording::constant(TwelveNames, 10000, 700);
    render();
    const QImage before = surface.toImage();
    tiny.hide(1);
    tiny.leads.colour[0] = 0x00FF00;
    tiny.leads.gainDivisor[2] = 1;
    tiny.leads.clipWidth[3] = 10;
    settings.clippingOn = 1;
    settings.sweepNumerator = 4;
    controls.globalGain = 3;
    controls.ruler = false;
    render();
    EXPECT_TRUE(surface.toImage() == before);
}

TEST_F(Sheet, WindowPastTheStoreEndsEachTraceAtTheLastStoredSample) {
    tiny = TinyRecording::constant(TwelveNames, 10000, 1000);
    // Only samples 9000 to 9999 exist, so lead 0's trace stops well short of its cell's width.
    controls.firstSample = 9000;  // 2200 samples would reach 11199
    RecordingCanvas canvas(SheetWidth, SheetHeight);
    RenderTraces(canvas, tiny.rec(), tiny.leads, settings, controls);
    // Per lead: a trace of the 1000 stored samples, then the pulse of six points.
    const auto& calls = canvas.calls();
    // Stays -1 when no pulse move is found, which fails the check below.
    int traceEnd = -1;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == RecordingCanvas::Op::MoveTo && calls[i].x == 440 && calls[i].y == 241) {
            // The first move to (440, 241) starts lead 0's pulse. The call just before it is the
            // last point of the trace.
            traceEnd = calls[i - 1].x;
            break;
        }
    EXPECT_EQ(traceEnd, 199);  // sample 9999 is j = 999, in column 999 / 5

    render();
    // Row 237 is lead 0's trace for the value 1000: x 150 lies within the stored samples, and x
    // 250 lies past them.
    EXPECT_TRUE(black(150, 237));
    EXPECT_FALSE(black(250, 237));
    EXPECT_TRUE(black(445, 241));  // the pulse is drawn all the same
}

}  // namespace
}  // namespace velundia
