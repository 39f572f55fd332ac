// The time axis, the 1 mV bars and the page header: where the ticks stand and what they say at
// the extreme sweeps, the clock across midnight and without an export start time, the bars at
// both calibrations and several gains, and a header that a de-identified output leaves out.
#include "output/RecordingExport.h"
#include "readings/RecordingReadings.h"
#include "readings/TimeAxis.h"
#include "recording/ChannelTable.h"
#include "recording/StudyClock.h"
#include "tests/support/TinyRecording.h"
#include "view/TraceGeometry.h"
#include "view/TraceRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velundia {
namespace {

ExportHeader headerWith(const std::string& date, const std::string& studyTime, const std::string& exportStart) {
    ExportHeader h;
    h.studyDate.assign(date);
    h.studyTime.assign(studyTime);
    h.exportStart.assign(exportStart);
    h.lastName.assign("SAMPLE");
    h.firstName.assign("JANE");
    h.hospitalId.assign("0004711-22");
    h.studyId.assign("SYNTH 1");
    return h;
}

std::vector<int> columns(const std::vector<AxisTick>& ticks) {
    std::vector<int> out;
    for (const AxisTick& t : ticks) out.push_back(t.column);
    return out;
}
std::vector<std::string> seconds(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> out;
    for (const AxisTick& t : ticks) out.push_back(t.seconds);
    return out;
}
std::vector<std::string> clocks(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> out;
    for (const AxisTick& t : ticks) out.push_back(t.clock);
    return out;
}

TEST(TimeAxis, TicksAndSecondsAtTheExtremeSweepsAndAtAFractionalRate) {
    const ExportHeader none = headerWith("", "", "");
    struct Case {
        const char* what;
        AxisView view;
        int64_t step;
        std::vector<int> columns;
        std::vector<std::string> seconds;
    };
    const Case cases[] = {
        // 4 frames a pixel at 1000/s: 250 pixels a second, 0.5 s apart (0.2 s would be 50 px).
        {"sweep 4",
         {1000, 620, 4, 1, 1000 * 1000},
         500,
         {0, 125, 250, 375, 500},
         {"1.0 s", "1.5 s", "2.0 s", "2.5 s", "3.0 s"}},
        // 4 pixels a frame: 50 ms is 200 pixels; 1.000 s lies left of the box; a frame's tick
        // stands one past its first column, as its vertex does.
        {"sweep 0.25", {1003, 620, 1, 4, 1000 * 1000}, 50, {189, 389, 589}, {"1.05 s", "1.10 s", "1.15 s"}},
        // 512.5 frames a second at sweep 1: 0.2 s is 102.5 pixels, the ticks fall between columns.
        {"512.5/s",
         {0, 620, 1, 1, 512500},
         200,
         {0, 102, 205, 307, 410, 512, 615},
         {"0.0 s", "0.2 s", "0.4 s", "0.6 s", "0.8 s", "1.0 s", "1.2 s"}},
        // An hour into a recording at 500/s, sweep 4: 125 pixels a second, whole seconds.
        {"an hour in", {1800000, 300, 4, 1, 500 * 1000}, 1000, {0, 125, 250}, {"3600 s", "3601 s", "3602 s"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(axisStepMillis(c.view), c.step) << c.what;
        const std::vector<AxisTick> ticks = axisTicks(c.view, none);
        EXPECT_EQ(columns(ticks), c.columns) << c.what;
        EXPECT_EQ(seconds(ticks), c.seconds) << c.what;
        for (const AxisTick& t : ticks) EXPECT_TRUE(t.clock.empty()) << c.what << ": no export start, no clock time";
    }
}

TEST(TimeAxis, ClockTimeFromTheExportStartAcrossMidnightAndNeverWithoutIt) {
    const AxisView view{0, 620, 4, 1, 1000 * 1000};  // 0.5 s apart
    struct Case {
        const char* what;
        ExportHeader header;
        std::vector<std::string> clocks;
    };
    const std::vector<std::string> pastMidnight{"23:59:59.0", "23:59:59.5", "00:00:00.0", "00:00:00.5", "00:00:01.0"};
    const Case cases[] = {
        {"dated", headerWith("03/14/24", "23:50:00", "23:59:59"), pastMidnight},
        {"no study date: the time of day all the same", headerWith("", "", "23:59:59"), pastMidnight},
        {"no export start: the study time is not taken for it",
         headerWith("03/14/24", "23:50:00", "  "),
         {"", "", "", "", ""}},
        {"an export start that is no time", headerWith("03/14/24", "23:50:00", "25:61:00"), {"", "", "", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(clocks(axisTicks(view, c.header)), c.clocks) << c.what;

    // The date moves on at midnight, and an export start earlier than the study time is the next day's.
    const auto at = [](const ExportHeader& h, int64_t frame) { return exportClockTime(h, frame, 1000 * 1000); };
    const auto late = at(headerWith("03/14/24", "23:50:00", "23:59:59"), 1500);
    ASSERT_TRUE(late && late->dated);
    EXPECT_EQ((std::vector<int>{late->time.month, late->time.day, late->time.hour, late->time.second}),
              (std::vector<int>{3, 15, 0, 0}));
    const auto early = at(headerWith("03/14/24", "23:50:00", "00:10:00"), 0);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->time.day, 15);
    const auto undated = at(headerWith("no date", "", "08:00:00"), 3600 * 1000);
    ASSERT_TRUE(undated);
    EXPECT_FALSE(undated->dated);
    EXPECT_EQ(undated->time.hour, 9);
}

TEST(TimeAxis, OneMillivoltBarAtBothCalibrationsAndGainsOnScreenAndPaper) {
    struct Case {
        const char* gain;  // the channel's GAIN text
        int globalGain, divisor;
        int pixels;  // (units / G) / divisor, as a trace deflects
        double printScale;
        int dots;  // units x printScale / G / divisor
    };
    const Case cases[] = {
        {"1mv", 25, 8, 34, 15.0, 516},   // 6880 / 25 = 275, / 8 = 34
        {"2mv", 25, 8, 86, 15.0, 1290},  // 17200 / 25 = 688, / 8 = 86
        {"1mv", 1, 1, 6880, 1.0, 6880}, {"2mv", 1, 1, 17200, 2.5, 43000},
        {"1mv", 50, 128, 1, 15.0, 16},  // 137 / 128 = 1; 6880 x 15 / 50 / 128 = 16.1
        {"2mv", 50, 128, 2, 15.0, 40},  // 344 / 128 = 2; 40.3
        {"1mv", 10, 16, 43, 9.5, 408},  // 688 / 16 = 43; 408.5
    };
    for (const Case& c : cases) {
        const int32_t units = rawUnitsPerMillivolt(c.gain);
        EXPECT_EQ(millivoltBarPixels(units, c.globalGain, c.divisor), c.pixels) << c.gain << " G" << c.globalGain;
        EXPECT_EQ(millivoltBarDots(units, c.globalGain, c.divisor, c.printScale), c.dots)
            << c.gain << " G" << c.globalGain;
        // The bar is exactly as tall as a 1 mV deflection of the lead itself.
        if (units <= 32767) {
            EXPECT_EQ(c.pixels, traceDeflection(units, c.globalGain, c.divisor, false, 0));
        }
    }

    // Through the readings of a recording: one bar a shown lead, at its row, by its own calibration.
    testing::TinyRecording tiny = testing::TinyRecording::constant({"I", "HBE", "CS"}, 1000, 0);
    Recording& r = tiny.rec();
    r.totalSamples = 1000;
    r.channelTable.setCell(ChannelColumn::Gain, 1, "1mv");
    r.channelTable.setCell(ChannelColumn::Gain, 3, "2mv");
    tiny.leads.gainDivisor[2] = 4;
    tiny.hide(1);
    ViewControls controls;
    StoreRowCentres(tiny.leads, r, controls);
    const AxisScene scene = RecordingReadings{}.axisScene(r, tiny.leads, ViewSettings{}, controls, 1000 * 1000);
    ASSERT_EQ(scene.bars.size(), 2u);
    EXPECT_EQ(scene.bars[0].pixels, 34);
    EXPECT_EQ(scene.bars[1].pixels, 172);  // 688 / 4
    EXPECT_EQ(scene.bars[1].slot, 1);
    EXPECT_EQ(scene.bars[1].rowCentre, tiny.leads.position[1]);
}

TEST(PageHeader, PatientStudyClockMeasurementsAndMarksUnlessDeidentified) {
    const ExportHeader h = headerWith("03/14/24", "09:41:27", "09:52:10");
    PageHeaderInputs in;
    in.header = &h;
    in.firstFrame = 1000;
    in.endFrame = 1620;
    MeasurementReading m;
    m.number = 1;
    m.label = "AH";
    m.milliseconds = "85.0";
    m.peakToPeakMillivolts = "1.000";
    m.lead = "HIS d";
    in.measurements = {m};
    EventMark marker{1200, 0, "pacing"};
    in.marks = {pageMarkText(marker, in.rate)};

    const std::vector<std::string> lines = pageHeaderLines(in);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("SAMPLE, JANE"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("0004711-22"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("SYNTH 1"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Recorded 2024-03-14 09:52:11.000 - 2024-03-14 09:52:11.620  (1.000-1.620 s)");
    EXPECT_EQ(lines[2], "Measurements: #1 AH 85.0 ms HIS d 1.000 mV pp");
    EXPECT_EQ(lines[3], "Markers: 1.200 s pacing");

    // Without an export start time the page says its seconds and no clock time.
    const ExportHeader noStart = headerWith("03/14/24", "09:41:27", "");
    in.header = &noStart;
    EXPECT_EQ(pageHeaderLines(in)[1],
              "Page at 1.000-1.620 s from the file's start (the header states no export start time)");

    in.header = &h;
    in.deidentified = true;
    EXPECT_TRUE(pageHeaderLines(in).empty());
}

}  // namespace
}  // namespace velundia

#include "output/PrinterCanvas.h"
#include "readings/AxisDrawing.h"
#include "tests/support/RecordingCanvas.h"
#include "view/RasterSurface.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace velundia {
namespace {

// The labels as a canvas writes them: where and how wide.
struct WrittenText {
    int x, y, width;
    std::string text;
};
class PaperLabels final : public PrinterCanvas {
public:
    using PrinterCanvas::PrinterCanvas;
    std::vector<WrittenText> texts;
    void textOut(int x, int y, const std::string& text) override {
        texts.push_back({x, y, textWidth(text), text});
        PrinterCanvas::textOut(x, y, text);
    }
};

// The labels of one row of the axis (those written at the same height) never meet, and none
// runs past the right edge.
void expectApart(const std::vector<WrittenText>& texts, int right) {
    std::vector<WrittenText> byRow = texts;
    std::sort(byRow.begin(), byRow.end(),
              [](const WrittenText& a, const WrittenText& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (std::size_t i = 0; i < byRow.size(); ++i) {
        EXPECT_LE(byRow[i].x + byRow[i].width, right) << byRow[i].text;
        if (i > 0 && byRow[i - 1].y == byRow[i].y) {
            EXPECT_LT(byRow[i - 1].x + byRow[i - 1].width, byRow[i].x) << byRow[i - 1].text << " / " << byRow[i].text;
        }
    }
}

// A wide trace box printed on A4: the clock labels (tenths, 10 characters) are wider on paper
// than 100 of the box's columns, so the step grows until they stand apart; on a box as narrow as
// its labels allow the step stays. The last label ends at the right edge at most.
TEST(TimeAxis, LabelsAreSpacedByTheirPrintedWidthAndTheLastIsNotCut) {
    const ExportHeader h = headerWith("03/14/24", "10:20:00", "10:20:47");
    AxisScene scene;
    scene.header = h;
    for (const int width : {620, 1800}) {
        SCOPED_TRACE(width);
        scene.view = AxisView{1234, width, 1, 1, 1000 * 1000};
        scene.traceWidth = width;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        PaperLabels page(painter);
        page.setFontName("Courier New");
        const PrintGeometry g = printGeometry(page.width(), page.height(), width, 4, true);
        drawAxisOnPage(page, scene, g);
        painter.end();
        ASSERT_GT(page.texts.size(), 4u);
        expectApart(page.texts, g.leftMargin + g.usableWidthDots);
        if (width == 620) {
            EXPECT_EQ(page.texts[1].text, "10:20:48.3");  // 100 ms ticks, as always
        }
    }
    // On screen (a canvas that counts 6 columns a character): a box whose last tick (1.0 s)
    // stands 40 columns from its right edge, too few for its labels, and 100 from the one before,
    // too few for them on its left: that tick has no labels. Three columns more, and they fit.
    scene.view = AxisView{0, 1040, 1, 1, 1000 * 1000};
    scene.traceWidth = 1040;
    scene.traceHeight = 200;
    testing::RecordingCanvas box(1040, 200);
    drawAxis(box, scene);
    std::vector<WrittenText> texts;
    for (const testing::RecordingCanvas::Call& c : box.calls())
        if (!c.text.empty()) texts.push_back({c.x, c.y, box.textWidth(c.text), c.text});
    expectApart(texts, 1040);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, "10:20:47.9");
    scene.view.width = scene.traceWidth = 1063;
    testing::RecordingCanvas wider(1063, 200);
    drawAxis(wider, scene);
    EXPECT_EQ(wider.calls().back().text, "10:20:48.0");
    EXPECT_EQ(wider.calls().back().x, 1003);
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

// The bar is the largest of 1, 0.5, 0.2, 0.1 mV that fits the room; none when not even 0.1 mV.
TEST(ScaleBar, TheLargestSizeThatFitsTheRow) {
    const auto at200 = [](int32_t units) { return units / 200; };  // gain 25, divisor 8
    struct Case {
        int32_t units;
        int room;
        int microvolts, height;
        const char* text;
    };
    const Case cases[] = {
        {6880, 48, 1000, 34, "1 mV"},    // "1mv": 34 px fits a row of 97
        {17200, 48, 500, 43, "0.5 mV"},  // "2mv": 86 px does not, 43 does
        {17200, 30, 200, 17, "0.2 mV"}, {17200, 9, 100, 8, "0.1 mV"},
        {17200, 7, 0, 0, ""},  // no bar at all rather than one through the lead above
    };
    for (const Case& c : cases) {
        const ScaleBar bar = fittingScaleBar(c.units, c.room, at200);
        EXPECT_EQ(bar.microvolts, c.microvolts) << c.units << " in " << c.room;
        EXPECT_EQ(bar.height, c.height) << c.units << " in " << c.room;
        EXPECT_EQ(bar.text, c.text) << c.units << " in " << c.room;
    }
    // The label: at the bar's top when the trace is lower, pushed above the trace when it is
    // higher, below it when there is no room above, at the row's top when none either side.
    EXPECT_EQ(scaleLabelTop(20, 12, 0, 97, 45, 50), 20);
    EXPECT_EQ(scaleLabelTop(20, 12, 0, 97, 25, 30), 12);
    EXPECT_EQ(scaleLabelTop(20, 12, 0, 97, 5, 30), 31);
    EXPECT_EQ(scaleLabelTop(20, 12, 0, 97, 5, 90), 0);
}

// Drawn over the traces of a "2mv" lead below a "1mv" one, as the window draws them: every
// silver pixel of a bar lies inside its own lead's row, its label covers no pixel of a trace,
// and the "2mv" lead's bar says 0.5 mV.
TEST(ScaleBar, StaysInItsRowWithItsLabelClearOfTheTraces) {
    testing::TinyRecording tiny = testing::TinyRecording::constant({"HIS d", "CS"}, 1000, 0);
    Recording& r = tiny.rec();
    r.totalSamples = 1000;
    r.channelTable.setCell(ChannelColumn::Gain, 1, "1mv");
    r.channelTable.setCell(ChannelColumn::Gain, 2, "2mv");
    tiny.fill(0, 5600, 0, 1000);  // HIS d stands 28 px up (at gain 8 a step): where the old label was
    tiny.leads.gainDivisor = {};
    tiny.leads.gainDivisor.fill(8);
    ViewSettings settings;
    ViewControls controls;  // 620 x 341: rows of 136 px
    controls.globalGain = 25;
    StoreRowCentres(tiny.leads, r, controls);
    RasterSurface box(620, 341);
    DrawTraces(box, RenderInputs{r, tiny.leads, settings, controls});
    const QImage traces = box.toImage();
    RecordingReadings readings;
    const AxisScene scene = readings.axisScene(r, tiny.leads, settings, controls, 1000 * 1000);
    drawAxis(box, scene);
    const double rh = rowHeight(341, 2);
    for (int y = 0; y < 341; ++y)
        for (int x = 520; x < 620; ++x) {
            if (box.pixel(x, y) != AxisColour || y >= 341 - 40) continue;
            const int slot = y < rh ? 0 : 1;
            EXPECT_LE(std::abs(y - tiny.leads.position[static_cast<std::size_t>(slot)]), rh / 2) << x << "," << y;
            // Apart from the bar's own column and serifs, nothing silver lies on a trace pixel.
            if (x < 620 - 10 - 3) {
                EXPECT_EQ(traces.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
            }
        }
    testing::RecordingCanvas calls(620, 341);
    drawAxis(calls, scene);
    std::vector<std::string> labels;
    for (const testing::RecordingCanvas::Call& c : calls.calls())
        if (c.text.find("mV") != std::string::npos) labels.push_back(c.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"1 mV", "0.5 mV"}));
}

}  // namespace
}  // namespace velundia
