/*
 * Prints a report in twelve-lead mode on a 4000 by 6000 recording canvas and checks the captured
 * strokes against worked numbers. Each test changes the fixture's recording, settings or controls,
 * calls print(), and reads strokes back through trace and pulse. Those helpers rely on strokes
 * coming pass by pass, lead by lead, with each trace followed by its calibration pulse. The tests
 * cover the grid, calibration steps, the margin without names, brush passes, fixed channel
 * numbering and scrolling.
 */
#include "output/PrintReport.h"
#include "output/TwelveLeadPrint.h"

#include "tests/output/PrintedStrokes.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/TinyRecording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velundia {
namespace {

using testing::RecordingCanvas;
using testing::Stroke;
using testing::TinyRecording;

// The grid fills three leads per column, so lead n sits in column n / 3 and row n % 3.
std::vector<std::string> twelveNames() {
    return {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
}

// The worked sheet: usableWidth 3800, leftMargin 200, topMargin 150, traceWidth 3 (a page of
// 4000 x 6000 dots), amplitude divisor 86, square brush of width 1 (offset 3).
class TwelveLeadPrintTest : public ::testing::Test {
protected:
    // Every channel holds zero for all MaxSamples samples, so each trace lies flat on its row's
    // baseline unless a test fills it.
    TinyRecording tiny = TinyRecording::constant(twelveNames(), MaxSamples, 0);
    ViewSettings settings;
    ViewControls controls;
    bool names = true;

    void SetUp() override {
        settings.amplitudeDivisor = 86;
        controls.twelveLead = true;
    }
    RecordingCanvas print() {
        RecordingCanvas page(4000, 6000);
        PrintReport(page, PrintInputs{tiny.rec(), tiny.leads, settings, controls, names});
        return page;
    }
    // Per lead and pass: the trace, then its pulse.
    static const Stroke& trace(const std::vector<Stroke>& s, int lead, int pass = 0) { return s[(pass * 12 + lead) * 2]; }
    static const Stroke& pulse(const std::vector<Stroke>& s, int lead, int pass = 0) {
        return s[(pass * 12 + lead) * 2 + 1];
    }
};

TEST_F(TwelveLeadPrintTest, WorkedExampleOfLeadAVL) {
    // 860 over the divisor 86 gives 10 units. At two dots per unit, the trace sits 20 dots above
    // aVL's baseline of 1419, at 1399.
    tiny.fill(4, 860, 0, MaxSamples);
    const std::vector<Stroke> s = testing::strokesOf(print());
    ASSERT_EQ(s.size(), 24u);

    EXPECT_EQ(trace(s, 4).start.x, 1150);
    EXPECT_EQ(trace(s, 4).start.y, 1399);
    const Stroke& p = pulse(s, 4);
    EXPECT_EQ(p.start.x, 2020);
    EXPECT_EQ(p.start.y, 1419);
    // The pulse steps 20 dots right, rises, spans 40 dots at the top, then drops and runs 20 more.
    // It ends at 2100, where the next column begins.
    const std::vector<Point> corners = {{2040, 1419}, {2040, 1261}, {2080, 1261}, {2080, 1419}, {2100, 1419}};
    ASSERT_EQ(p.ends.size(), corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(p.ends[i].x, corners[i].x);
        EXPECT_EQ(p.ends[i].y, corners[i].y);
    }
}

TEST_F(TwelveLeadPrintTest, CalibrationStepScalesTraceAndPulse) {
    struct Case {
        int barPosition, sampleY, pulseTop;
    } const cases[] = {
        {2, 1399, 1261},  // "x1": 10 units, pulse 80
        {1, 1409, 1340},  // "x1/2": 5 units, pulse 40
        {0, 1414, 1380},  // "x1/4": 2.5 units, pulse 20
    };
    tiny.fill(4, 860, 0, MaxSamples);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barPosition);
        // Bar positions 2, 1 and 0 halve the factor at each step, so the trace rises 20, 10 and
        // then 5 dots.
        controls.calibrationSteps[4] = c.barPosition;
        const std::vector<Stroke> s = testing::strokesOf(print());
        for (int y : trace(s, 4).ys()) ASSERT_EQ(y, c.sampleY);
        EXPECT_EQ(pulse(s, 4).start.y, 1419);
        EXPECT_EQ(pulse(s, 4).ends[1].y, c.pulseTop);
        // The neighbour keeps its own factor.
        EXPECT_EQ(pulse(s, 5).ends[1].y, 2211 - 158);
    }
}

TEST_F(TwelveLeadPrintTest, FourColumnsOfThreeRows) {
    const int columnX[] = {200, 1150, 2100, 3050};
    const int rowBase[] = {628, 1419, 2211};
    const std::vector<Stroke> s = testing::strokesOf(print());
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        const Stroke& t = trace(s, n);
        EXPECT_EQ(t.start.x, columnX[n / 3]);
        ASSERT_EQ(t.ends.size(), 2199u);
        EXPECT_EQ(t.last().x, columnX[n / 3] + 870);  // sample 2199 at 439.8 units
        for (int y : t.ys()) ASSERT_EQ(y, rowBase[n % 3]);
        EXPECT_EQ(pulse(s, n).start.y, rowBase[n % 3]);
    }
}

TEST_F(TwelveLeadPrintTest, NoTextNoRulerNoGrid) {
    controls.ruler = true;
    const RecordingCanvas page = print();
    EXPECT_TRUE(page.callsOf(RecordingCanvas::Op::TextOut).empty());
    EXPECT_TRUE(page.callsOf(RecordingCanvas::Op::FillRect).empty());
    // With the ruler switched on, the only moves are the 24 strokes, and nothing writes text or
    // fills a rectangle.
    EXPECT_EQ(page.callsOf(RecordingCanvas::Op::MoveTo).size(), 24u);
}

TEST_F(TwelveLeadPrintTest, NamesOffStillMoveTheMargin) {
    names = false;
    const std::vector<Stroke> s = testing::strokesOf(print());
    // Without names, the left margin drops from 200 to 100, and the last pulse still ends at the
    // far edge of the usable width.
    EXPECT_EQ(trace(s, 0).start.x, 100);
    EXPECT_EQ(pulse(s, 11).last().x, 100 + 3800);
}

TEST_F(TwelveLeadPrintTest, BrushPasses) {
    struct Case {
        int shape, width;
        std::vector<int> offsets;  // per pass
        int penWidth;
    } const cases[] = {
        {1, 2, {3, 6}, 3},  // whole passes of all twelve leads, t x traceWidth down
        {2, 2, {0}, 6},     // one pass with the wide pen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        settings.brushShape = static_cast<BrushShape>(c.shape);
        settings.brushWidth = c.width;
        const std::vector<Stroke> s = testing::strokesOf(print());
        // The expected rows 625, 1416 and 2208 are the baselines less 3, so the default square
        // brush, with offset 3, lands exactly on 628.
        ASSERT_EQ(s.size(), 24 * c.offsets.size());
        for (std::size_t pass = 0; pass < c.offsets.size(); ++pass) {
            for (int n = 0; n < 12; ++n) {
                const int p = static_cast<int>(pass);
                EXPECT_EQ(trace(s, n, p).start.y, (n % 3 == 0 ? 625 : n % 3 == 1 ? 1416 : 2208) + c.offsets[pass]);
                EXPECT_EQ(trace(s, n, p).penWidths.front(), c.penWidth);
                EXPECT_EQ(pulse(s, n, p).penWidths.front(), c.penWidth);
            }
        }
    }
}

TEST_F(TwelveLeadPrintTest, ChannelsZeroToElevenWhateverTheirFlagsAndCount) {
    // Two channels only, both hidden: leads 0 and 1 still print from them, and the ten missing
    // channels print as zeros.
    tiny = TinyRecording::constant({"X", "Y"}, 2000, 860);
    tiny.hide(0);
    tiny.hide(1);
    const std::vector<Stroke> s = testing::strokesOf(print());
    ASSERT_EQ(s.size(), 24u);
    EXPECT_EQ(trace(s, 0).start.y, 608);  // 10 units above the baseline at 628
    EXPECT_EQ(trace(s, 1).start.y, 1399);
    EXPECT_EQ(trace(s, 0).ends[1998].y, 608);  // sample 1999, the last loaded
    EXPECT_EQ(trace(s, 0).ends[1999].y, 628);  // past loadedSamples the store holds zeros
    EXPECT_EQ(trace(s, 2).start.y, 2211);  // rows the file does not have hold zeros
    EXPECT_EQ(trace(s, 11).start.y, 2211);
}

TEST_F(TwelveLeadPrintTest, FollowsTheFirstVisibleSampleAndStopsAtTheStoreEnd) {
    // Lead 4 holds 860 only at sample 9000 and at the last stored sample. Starting at 9000, the
    // trace begins raised, falls to the baseline and rises again at its final point.
    tiny.setSamples(4, {860}, 9000);
    tiny.setSamples(4, {860}, MaxSamples - 1);
    controls.firstSample = 9000;
    const std::vector<Stroke> s = testing::strokesOf(print());
    ASSERT_EQ(s.size(), 24u);
    const Stroke& t = trace(s, 4);
    EXPECT_EQ(t.start.y, 1399);
    ASSERT_EQ(t.ends.size(), 999u);  // samples 9000 .. 9999
    EXPECT_EQ(t.last().y, 1399);
    EXPECT_EQ(t.ends[997].y, 1419);
    EXPECT_EQ(pulse(s, 4).start.x, 2020);  // the pulse stays where it belongs
}

}  // namespace
}  // namespace velundia
