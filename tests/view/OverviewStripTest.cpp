/*
 * Tests the overview strip, which draws one lead's whole recording on one surface and a white
 * frame for the visible window on another. The fixture holds a constant three-lead recording of
 * 10000 samples with lead 2 picked and green, and render() always draws the overview before the
 * frame. Some tests read pixels back. Others count the LineTo calls on a recording canvas, or
 * compare the frame edges that viewportFrame computes for sweep ratios, the twelve-lead sheet and
 * window positions.
 */
#include "view/OverviewStrip.h"

#include "tests/support/RecordingCanvas.h"
#include "tests/support/TinyRecording.h"
#include "view/RasterSurface.h"

#include <gtest/gtest.h>

#include <QImage>

namespace velundia {
namespace {

using testing::RecordingCanvas;
using testing::TinyRecording;

// The design strip, 643 x 56, under a 620-pixel trace box, with the overview lead as after an open.
struct Strip : ::testing::Test {
    TinyRecording tiny = TinyRecording::constant({"I", "II", "III"}, 10000, 0);
    ViewSettings settings;
    ViewControls controls;
    RasterSurface overview{643, 56};
    RasterSurface strip{643, 56};

    Strip() {
        // Index 2 is the third lead, so a recording of fewer than three channels leaves nothing to
        // pick.
        controls.overviewLead = 2;
        tiny.leads.colour[2] = Colour::Green;
    }
    void render() {
        RenderOverview(overview, tiny.rec(), tiny.leads, controls);
        DrawViewportFrame(strip, overview, tiny.rec(), settings, controls);
    }
    // Rows lit in column x, top to bottom; an empty result means the column is black.
    std::vector<int> litRows(const RasterSurface& s, int x) const {
        std::vector<int> rows;
        for (int y = 0; y < s.height(); ++y)
            if (s.pixel(x, y) != 0) rows.push_back(y);
        return rows;
    }
};

TEST_F(Strip, FrameEdges) {
    struct Case {
        int numerator, denominator;
        bool twelve;
        int pos, left, right;
    } cases[] = {{1, 1, false, 0, 0, 39}, {4, 1, false, 0, 0, 156}, {1, 4, false, 0, 0, 9},
                 {1, 1, true, 0, 0, 141}, {1, 1, false, 5000, 321, 360}, {2, 1, false, 100, 6, 84}};
    for (const Case& c : cases) {
        settings.sweepNumerator = c.numerator;
        settings.sweepDenominator = c.denominator;
        controls.twelveLead = c.twelve;
        controls.firstSample = c.pos;
        const FrameEdges e = viewportFrame(tiny.rec(), settings, controls);
        EXPECT_EQ(e.left, c.left) << c.numerator << "/" << c.denominator << (c.twelve ? " sheet" : "") << " pos " << c.pos;
        EXPECT_EQ(e.right, c.right) << c.numerator << "/" << c.denominator << (c.twelve ? " sheet" : "") << " pos " << c.pos;
    }
}

// With no lead picked (fewer than three channels) the strip is black and carries the frame:
// a closed white rectangle from (left, 2) to (right, 52), nothing else.
TEST_F(Strip, NoLeadPickedGivesBlackStripWithFrame) {
    tiny = TinyRecording::constant({"I", "II"}, 10000, 3000);
    controls.overviewLead = -1;
    controls.firstSample = 5000;
    render();
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 643; ++x) {
            // The two sides span rows 2 to 52 inclusive; the top and bottom edges fill only the
            // columns between them.
            const bool border = (x == 321 || x == 360) ? (y >= 2 && y <= 52) : (x > 321 && x < 360 && (y == 2 || y == 52));
            ASSERT_EQ(strip.pixel(x, y), border ? Colour::White : 0u) << x << "," << y;
        }
}

TEST_F(Strip, MiddleRowAndDeflections) {
    struct Case {
        int value, gain, row;
    } cases[] = {{500, 25, 26}, {-500, 25, 30}, {240, 25, 28}, {0, 25, 28}, {500, 1, -22}, {-100, 1, 38}};
    for (const Case& c : cases) {
        tiny = TinyRecording::constant({"I", "II", "III"}, 10000, c.value);
        tiny.leads.colour[2] = Colour::Green;
        controls.globalGain = c.gain;
        render();
        // A row above the strip expects column 500 to be unlit rather than clamped to the edge.
        const std::vector<int> expected = c.row >= 0 ? std::vector<int>{c.row} : std::vector<int>{};
        EXPECT_EQ(litRows(overview, 500), expected) << c.value << " at G " << c.gain;
        if (c.row >= 0) {
            EXPECT_EQ(overview.pixel(500, c.row), Colour::Green);
        }
    }
}

TEST_F(Strip, WalkCoversTheStripAtTheRecordingsScale) {
    // Records calls instead of pixels, so the walk's steps can be counted exactly.
    RecordingCanvas canvas(643, 56);
    RenderOverview(canvas, tiny.rec(), tiny.leads, controls);
    const auto lines = canvas.callsOf(RecordingCanvas::Op::LineTo);
    // x runs 1, 1.0643, ... while below 643: samples 0 .. 9984, the last at column 642.
    ASSERT_EQ(lines.size(), 9985u);
    EXPECT_EQ(lines.front().x, 1);
    EXPECT_EQ(lines.back().x, 642);
    EXPECT_EQ(canvas.callsOf(RecordingCanvas::Op::MoveTo).front().x, 0);
}

// An hour at 1000 per second: the visible window is a tenth of a pixel of the strip, and the
// frame is drawn MinimumFrameWidth wide, at the start and at the very end of the strip.
TEST_F(Strip, ALongRecordingsFrameIsWideEnoughToSee) {
    tiny = TinyRecording::constant({"I", "II"}, 10000, 0);
    controls.overviewLead = -1;
    // Only the total changes; the store still holds 10000 samples, so the window is a tiny
    // fraction of the strip.
    tiny.rec().totalSamples = 3600000;
    struct Case {
        int sectionStart, left;
    } cases[] = {{0, 0}, {3600000 - 10000, 642 - MinimumFrameWidth}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectionStart);
        tiny.rec().sectionStart = c.sectionStart;
        controls.firstSample = 0;
        render();
        for (int x = 0; x < 643; ++x) {
            // Only the frame's two sides cross row 30; every other column there stays black.
            const bool side = x == c.left || x == c.left + MinimumFrameWidth;
            ASSERT_EQ(strip.pixel(x, 30), side ? Colour::White : 0u) << x;
        }
    }
}

TEST_F(Strip, RecordingLongerThanTheStoreFillsOnlyItsPartOfTheStrip) {
    tiny = TinyRecording::constant({"I", "II", "III"}, 20000, 0);
    tiny.leads.colour[2] = Colour::Green;
    RecordingCanvas canvas(643, 56);
    RenderOverview(canvas, tiny.rec(), tiny.leads, controls);
    const auto lines = canvas.callsOf(RecordingCanvas::Op::LineTo);
    ASSERT_EQ(lines.size(), 10000u);  // samples 0 .. 9999, no further
    EXPECT_EQ(lines.back().x, 322);   // 1 + 9999 x 643 / 20000

    render();
    EXPECT_EQ(overview.pixel(300, 28), Colour::Green);
    // Past the stored samples the strip is left black on the zero line.
    for (int x = 322; x < 643; ++x) ASSERT_EQ(overview.pixel(x, 28), 0u) << x;
}

TEST_F(Strip, LeadGainAndClippingDoNotReachTheStrip) {
    tiny = TinyRecording::constant({"I", "II", "III"}, 10000, 1500);
    render();
    const QImage before = overview.toImage();
    // Lead gain, clipping width and the clipping switch are changed together, and the overview
    // must come out pixel for pixel as before.
    tiny.leads.gainDivisor[2] = 1;
    tiny.leads.clipWidth[2] = 10;
    settings.clippingOn = 1;
    render();
    EXPECT_TRUE(overview.toImage() == before);
}

TEST_F(Strip, NoFileLoadedLeavesTheStripAsItWas) {
    // No leads and no samples: neither surface is drawn on, so the green fill survives even where
    // a frame corner would go.
    tiny = TinyRecording::constant({}, 0, 0);
    strip.setBrushColour(Colour::Green);
    strip.fillRect(0, 0, 643, 56);
    render();
    EXPECT_TRUE(litRows(overview, 10).empty());
    EXPECT_EQ(strip.pixel(10, 10), Colour::Green);
    EXPECT_EQ(strip.pixel(0, 2), Colour::Green);
}

}  // namespace
}  // namespace velundia
