/*
 * Tests how measurements are drawn over the traces. PresentOverlay copies the trace picture onto
 * the overlay canvas, draws each measurement's two full-height end lines and its bar, then the
 * interval numbers, and puts the result on the screen. ComposeOverlay only builds the overlay.
 * drawMeasurementLines and drawMeasurementNumber are the per-measurement steps, checked here
 * through a RecordingCanvas that logs calls. TrackMeasurementEdit and TrackPointer are the redraw
 * passes for hovering and dragging, and for the divider's rubber band.
 */
#include "interaction/Overlay.h"

#include "interaction/Divider.h"
#include "interaction/MeasurementEdit.h"
#include "tests/interaction/InteractionScene.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace velundia {
namespace {

using testing::InteractionScene;
using testing::RecordingCanvas;

// The interval is given directly here, so a number can differ from x2 - x1.
Measurement measurement(double x1, double x2, double heightRatio2, int interval) {
    Measurement m;
    m.x1 = x1;
    m.x2 = x2;
    m.heightRatio2 = heightRatio2;
    m.interval = interval;
    return m;
}

// With no measurements the screen equals the trace picture, and the overlay is still left set for
// text and lines.
TEST(PresentOverlay, WithoutMeasurementsShowsTheTracesUnchangedAndLeavesTheCanvasSetUp) {
    InteractionScene s;
    s.trace.setPenColour(0x00FF00);
    s.trace.moveTo(0, 10);
    s.trace.lineTo(s.W, 50);
    PresentOverlay(s.list, s.scene());
    EXPECT_TRUE(InteractionScene::samePicture(s.screen, s.trace));

    const RasterSurface& o = s.overlay;
    EXPECT_EQ(o.fontName(), "Arial");
    EXPECT_TRUE(o.fontBold());
    EXPECT_EQ(o.fontSize(), 10);
    EXPECT_EQ(o.fontColour(), OverlayWhite);
    EXPECT_EQ(o.fontCharset(), 0);
    EXPECT_EQ(o.penColour(), OverlayBlue);
    EXPECT_EQ(o.brushColour(), 0u);
    EXPECT_EQ(o.brushStyle(), BrushStyle::Clear);
}

// The number box's corner is ((x1 + x2) / 2 - 8, bar row - 8), which is (52, 32) here. The grey
// fill appears only when numberBackClear is 0. Otherwise only white digits appear, at or beyond
// that corner.
TEST(PresentOverlay, DrawsLinesInBlueAndTheNumberOnGreyOnlyWithGreyBack) {
    struct Case {
        int32_t numberBackClear;
        bool greyBox;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numberBackClear);
        InteractionScene s;
        s.settings.numberBackClear = c.numberBackClear;
        s.list.entries[0] = measurement(40, 80, 0.5, 40);  // bar at row 40
        s.list.count = 1;
        PresentOverlay(s.list, s.scene());

        EXPECT_EQ(s.screen.pixel(40, 5), OverlayBlue);
        EXPECT_EQ(s.screen.pixel(40, s.H - 1), OverlayBlue);
        EXPECT_EQ(s.screen.pixel(80, 5), OverlayBlue);
        EXPECT_EQ(s.screen.pixel(45, 40), OverlayBlue);
        // The lines are one pixel wide: column 39 on the bar row and row 41 beside the end line
        // still show the trace.
        EXPECT_EQ(s.screen.pixel(39, 40), InteractionScene::TraceColour);
        EXPECT_EQ(s.screen.pixel(41, 41), InteractionScene::TraceColour);

        const auto grey = InteractionScene::boxOf(s.screen, OverlayGrey);
        const auto white = InteractionScene::boxOf(s.screen, OverlayWhite);
        EXPECT_GT(white.width(), 0);  // the digits
        if (c.greyBox) {
            EXPECT_EQ(grey.left, 120 / 2 - 8);
            EXPECT_EQ(grey.top, 40 - 8);
        } else {
            EXPECT_EQ(grey.width(), 0);
            EXPECT_GE(white.left, 52);
            EXPECT_GE(white.top, 32);
        }
    }
}

TEST(PresentOverlay, EveryMeasurementsLinesAreWhatDrawingThemInTurnSets) {
    // The end lines of all measurements go down the box together, then the bars: the picture and
    // the pen's place must be those of each measurement's lines drawn in turn. Overlapping and
    // crossed measurements, ends on and beyond the edges, a thick pen and a clear one.
    InteractionScene s;
    // These cover crossed ends, ends on and beyond the edges, a zero interval and a bar ratio
    // above 1.
    const Measurement all[] = {measurement(10, 60, 0.2, 50),   measurement(55, 20, 0.9, 35),
                               measurement(-5, 30, 0.5, 35),   measurement(150, 170, 0.1, 20),
                               measurement(60, 60, 0.7, 0),    measurement(159, 0, 0.4, 159),
                               measurement(-40, -20, 0.6, 20), measurement(100, 120, 1.2, 20)};
    for (const Measurement& m : all) s.list.entries[static_cast<std::size_t>(s.list.count++)] = m;
    struct Pen {
        int width;
        PenStyle style;
    };
    for (const Pen pen : {Pen{1, PenStyle::Solid}, Pen{3, PenStyle::Solid}, Pen{1, PenStyle::Clear}}) {
        SCOPED_TRACE(::testing::Message() << "pen " << pen.width << (pen.style == PenStyle::Clear ? " clear" : ""));
        RasterSurface together(s.W, s.H), inTurn(s.W, s.H);
        for (RasterSurface* canvas : {&together, &inTurn}) {
            canvas->draw(0, 0, s.trace);
            prepareOverlayCanvas(*canvas, s.settings);
            canvas->setPenWidth(pen.width);
            canvas->setPenStyle(pen.style);
        }
        // The batched drawing must leave both the same picture and the same current point as
        // drawing each measurement in turn, for a thin pen, a thick pen and a clear pen.
        drawAllMeasurementLines(together, s.list, s.list.count, s.H);
        for (int i = 0; i < s.list.count; ++i) drawMeasurementLines(inTurn, s.list.entries[static_cast<std::size_t>(i)], s.H);
        EXPECT_TRUE(InteractionScene::samePicture(together, inTurn));
        EXPECT_EQ(together.currentPoint().x, inTurn.currentPoint().x);
        EXPECT_EQ(together.currentPoint().y, inTurn.currentPoint().y);
    }
}

TEST(PresentOverlay, ComposeOnlyLeavesTheTraceBoxAlone) {
    InteractionScene s;
    s.list.entries[0] = measurement(40, 80, 0.5, 40);
    s.list.count = 1;
    // The screen keeps its marker over the whole box, while the overlay already holds the blue
    // line at 40 and the trace elsewhere.
    ComposeOverlay(s.list, s.scene());
    EXPECT_EQ(InteractionScene::boxOf(s.screen, InteractionScene::ScreenMarker).width(), s.W);
    EXPECT_EQ(InteractionScene::boxOf(s.screen, InteractionScene::ScreenMarker).bottom, s.H);
    EXPECT_EQ(s.overlay.pixel(40, 5), OverlayBlue);
    EXPECT_EQ(s.overlay.pixel(10, 5), InteractionScene::TraceColour);
}

// The line of a later measurement runs through the number box of an earlier one: the overlay
// writes all numbers after all lines, the edit pass each number right after its own lines.
TEST(PresentOverlay, NumbersCoverEveryLineButInTheEditPassOnlyTheirOwn) {
    InteractionScene s;
    s.settings.numberBackClear = 0;
    // Entry 0's bar is at row 40, so its box starts at (60 - 8, 40 - 8). Entry 1's bar at row 10
    // puts its box higher.
    s.list.entries[0] = measurement(40, 80, 0.5, 40);   // number box from (52, 32)
    s.list.entries[1] = measurement(60, 100, 0.125, 40);  // its first end at x 60 crosses that box
    s.list.count = 2;
    auto blueInBoxColumn = [&](const InteractionScene::Box& box) {
        for (int y = box.top + 1; y < box.bottom - 1; ++y)
            if (s.screen.pixel(60, y) == OverlayBlue) return true;
        return false;
    };
    PresentOverlay(s.list, s.scene());
    InteractionScene::Box box = InteractionScene::boxOf(s.screen, OverlayGrey);
    // boxOf spans both grey boxes, so its top is moved down to keep only entry 0's.
    box.top = 32;  // the lower box only
    ASSERT_GT(box.bottom, 40);
    EXPECT_FALSE(blueInBoxColumn(box));

    // The edit pass writes entry 0's number before entry 1's lines, so blue now shows inside that
    // box.
    TrackMeasurementEdit(s.list, 150, 70, s.scene());
    EXPECT_TRUE(blueInBoxColumn(box));
}

TEST(PresentOverlay, WhatGoesUnderTheMeasurementsIsInEveryCompositionBeneathThem) {
    // A yellow line across rows 0..79 at column 40 and one at 100, under a measurement at 40..80.
    auto under = [](Canvas& c) {
        c.setPenColour(Colour::Yellow);
        for (int x : {40, 100}) {
            c.moveTo(x, 0);
            c.lineTo(x, 80);
        }
    };
    enum class Pass { Present, RubberBand, Hover };
    for (const Pass pass : {Pass::Present, Pass::RubberBand, Pass::Hover}) {
        InteractionScene s;
        s.list.entries[0] = measurement(40, 80, 0.5, 40);
        s.list.count = 1;
        OverlayScene scene = s.scene();
        // The callback draws yellow at x 40 and 100. x 100 must stay yellow in every pass, and x
        // 40 must be covered by the blue end line.
        scene.underMeasurements = under;
        if (pass == Pass::Present) PresentOverlay(s.list, scene);
        if (pass == Pass::RubberBand) {
            // TrackPointer draws the rubber-band pass only while the divider is armed.
            s.list.dividerArmed = true;
            TrackPointer(s.list, 150, 70, scene);
        }
        if (pass == Pass::Hover) TrackMeasurementEdit(s.list, 150, 70, scene);
        EXPECT_EQ(s.screen.pixel(100, 10), Colour::Yellow) << static_cast<int>(pass);
        EXPECT_EQ(s.screen.pixel(40, 10), OverlayBlue) << static_cast<int>(pass);  // the measurement on top
    }
}

TEST(MeasurementMarks, ANamedIntervalReadsWithItsNameAtTheSamePlace) {
    struct Case {
        const char* label;
        bool milliseconds;
        const char* text;
    } cases[] = {{"", false, "7"}, {"AH", false, "AH 7"}, {"S1S2", true, "S1S2 7 ms"}};
    for (const Case& c : cases) {
        RecordingCanvas canvas(160, 80);
        Measurement m = measurement(40, 80, 0.5, 7);
        m.label = c.label;
        // A rate of 1000 * 1000 milli is 1000 per second, so 7 samples read 7 ms. The label goes
        // before the number, and the text keeps the same corner, (52, 32).
        drawMeasurementNumber(canvas, m, 80,
                              IntervalLabel{c.milliseconds, SamplingRate{1000 * 1000, RateSource::Channels}});
        const auto texts = canvas.callsOf(RecordingCanvas::Op::TextOut);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_EQ(texts[0].x, 52);
        EXPECT_EQ(texts[0].y, 32);
    }
}

TEST(MeasurementMarks, LinesAndNumberPlaces) {
    struct Case {
        double x1, x2, heightRatio2;
        int traceHeight;
        int textX, textY;
    } cases[] = {
        {40, 80, 0.5, 80, 52, 32},
        {30, 30, 0.25, 80, 22, 12},     // both ends at one x: at x - 8
        {-7, 0, 0.5, 80, -11, 32},      // the halving truncates toward zero: -7 / 2 is -3
        {41, 44, 0.4999, 80, 34, 31},   // bar at trunc(39.992) = 39
        {10, 20, -0.1, 80, 7, -16},     // a bar dragged above the box: trunc(-8) - 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1);
        RecordingCanvas canvas(160, 80);
        const Measurement m = measurement(c.x1, c.x2, c.heightRatio2, 7);
        drawMeasurementLines(canvas, m, c.traceHeight);
        drawMeasurementNumber(canvas, m, c.traceHeight);
        const auto lines = canvas.callsOf(RecordingCanvas::Op::LineTo);
        ASSERT_EQ(lines.size(), 3u);
        const int a = static_cast<int>(c.x1);
        const int b = static_cast<int>(c.x2);
        // The bar row is recovered as 8 below the text's y, since the text is placed 8 above the
        // bar.
        const int yb = c.textY + 8;
        EXPECT_EQ(std::vector<int>({lines[0].x2, lines[0].y2, lines[0].x, lines[0].y}),
                  std::vector<int>({a, 0, a, c.traceHeight}));
        EXPECT_EQ(std::vector<int>({lines[1].x2, lines[1].y2, lines[1].x, lines[1].y}),
                  std::vector<int>({b, 0, b, c.traceHeight}));
        EXPECT_EQ(std::vector<int>({lines[2].x2, lines[2].y2, lines[2].x, lines[2].y}), std::vector<int>({a, yb, b, yb}));
        const auto texts = canvas.callsOf(RecordingCanvas::Op::TextOut);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].x, c.textX);
        EXPECT_EQ(texts[0].y, c.textY);
        EXPECT_EQ(texts[0].text, "7");
    }
}

}  // namespace
}  // namespace velundia
