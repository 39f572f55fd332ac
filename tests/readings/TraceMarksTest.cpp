// The study analysis's marks on the trace box: each on its lead's row, the program's dim, dotted
// and with "?", the reader's bright and solid; nothing outside the box or without a row.
#include "readings/TraceMarks.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace velundia {
namespace {

using testing::RecordingCanvas;

TraceMarksScene scene() {
    TraceMarksScene s;
    s.rows = {{4, 50}, {6, 100}};  // "HRA d" and "HIS d" rows, their baselines
    s.rowHeight = 40;              // ticks 12 pixels either side of the baseline
    s.firstVisible = 1000;
    s.traceWidth = 500;                        // one frame a pixel: frames 1000..1499
    s.marks = {{1100, 4, "S1", true, false},   // found: under the HRA d trace
               {1200, 6, "H", false, true},    // the reader's: over the His trace
               {1300, 9, "V", false, false},   // a lead not shown
               {2000, 6, "A", false, false}};  // past the box
    return s;
}

TEST(TraceMarks, EachMarkOnItsRowTheProgramsDottedWithAQuestionMarkTheReadersSolid) {
    RecordingCanvas canvas(500, 200);
    canvas.setPenColour(Colour::White);
    canvas.setFontSize(11);
    drawTraceMarks(canvas, scene());
    const auto texts = canvas.callsOf(RecordingCanvas::Op::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "S1?");
    EXPECT_EQ(texts[0].y, 50 + 12 + 1) << "under the trace";
    EXPECT_EQ(texts[1].text, "H");
    EXPECT_EQ(texts[1].y, 100 - 12 - canvas.lineHeight() - 1) << "over the trace";
    // The found stimulus's tick: one-pixel dashes every third row; the reader's H one line.
    int dim = 0, bright = 0;
    for (const RecordingCanvas::Call& c : canvas.callsOf(RecordingCanvas::Op::LineTo)) {
        EXPECT_TRUE(c.x == 100 || c.x == 200) << c.x;
        if (c.x == 100) {
            EXPECT_EQ(c.penColour, FoundStudyMarkColour);
            EXPECT_EQ(c.y - c.y2, 1);
            ++dim;
        } else {
            EXPECT_EQ(c.penColour, StudyMarkColour);
            EXPECT_EQ(c.y2, 88);
            EXPECT_EQ(c.y, 112);
            ++bright;
        }
    }
    EXPECT_EQ(dim, 8);
    EXPECT_EQ(bright, 1);
    // The canvas's tools are put back.
    EXPECT_EQ(canvas.tools().penColour, Colour::White);
    EXPECT_EQ(canvas.tools().fontSize, 11);
}

TEST(TraceMarks, AMarkIsFoundOnItsOwnRowNearItsTick) {
    const TraceMarksScene s = scene();
    struct Case {
        int x, y, mark;
    };
    const Case cases[] = {
        {100, 50, 0},    // on the S1's tick, on the HRA d row
        {104, 69, 0},    // 4 pixels off, near the row's lower edge
        {105, 50, -1},   // 5 pixels off
        {100, 100, -1},  // the His row holds no S1
        {198, 95, 1},    // the H
        {300, 100, -1},  // the V's lead is not shown
        {200, 80, 1},    // the His row's band begins half a row above its baseline
        {200, 79, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(traceMarkAt(s, c.x, c.y, 4), c.mark) << c.x << "," << c.y;
}

TEST(TraceMarks, NothingToDrawLeavesTheCanvasUntouched) {
    for (TraceMarksScene s : {TraceMarksScene{}, scene()}) {
        if (!s.marks.empty()) s.rows.clear();
        RecordingCanvas canvas(500, 200);
        drawTraceMarks(canvas, s);
        EXPECT_TRUE(canvas.calls().empty());
    }
}

}  // namespace
}  // namespace velundia
