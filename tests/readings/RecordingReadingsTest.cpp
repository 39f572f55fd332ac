#include "readings/CaliperGeometry.h"
#include "readings/RecordingReadings.h"
#include "recording/ChannelTable.h"
#include "tests/support/TinyRecording.h"
#include "view/RasterSurface.h"
#include "view/TraceRenderer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace velundia {
namespace {

// The file behind the store: 2000 frames of three channels; HBE (file channel 1) dips to
// -6880 at frame 1020, past the 1000 frames loaded.
class FileFrames final : public FrameSource {
public:
    int channelCount() const override { return 3; }
    int64_t frameCount() const override { return 2000; }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& out, std::string&) override {
        ++reads;
        out.assign(static_cast<std::size_t>((to - from) * 3), 0);
        for (int64_t f = from; f < to; ++f)
            if (f >= 100 && f <= 160)
                out[static_cast<std::size_t>((f - from) * 3 + 1)] = 6880;
            else if (f == 1020)
                out[static_cast<std::size_t>((f - from) * 3 + 1)] = -6880;
        return true;
    }
    int reads = 0;
};

struct Scene {
    testing::TinyRecording tiny = testing::TinyRecording::constant({"I", "HBE", "CS"}, 1000, 0);
    ViewSettings settings;
    ViewControls controls;  // 620 x 341: rows centred at 48, 146 and 243, 97.4 high
    Scene() {
        Recording& r = tiny.rec();
        r.totalSamples = 2000;
        r.channelTable.setCell(ChannelColumn::Gain, 2, "1mv");
        r.channelTable.setCell(ChannelColumn::Gain, 3, "2mv");
        tiny.fill(1, 6880, 100, 161);  // a 1.000 mV pulse on HBE
        tiny.fill(2, 1720, 300, 350);  // a 0.100 mV pulse on CS, a "2mv" channel
        StoreRowCentres(tiny.leads, r, controls);
    }
    Measurement measured(double x1, double x2, int barY) const {
        Measurement m;
        m.x1 = x1;
        m.x2 = x2;
        m.heightRatio2 = heightRatioOf(barY, controls.traceHeight);
        m.interval = intervalOf(x1, x2, settings.sweepNumerator, settings.sweepDenominator);
        return m;
    }
};

TEST(RecordingReadings, AmplitudesOfTheLeadUnderTheBarOrElseTheCurrentLead) {
    Scene s;
    RecordingReadings readings;
    int opens = 0;
    readings.openFileFrames = [&](std::string&) {
        ++opens;
        return std::unique_ptr<FrameSource>(std::make_unique<FileFrames>());
    };
    readings.filtered = [](int fileChannel) { return fileChannel == 2; };
    MeasurementList list;
    list.entries[0] = s.measured(90, 160, 146);    // HBE: 0 before the pulse, on it at the end
    list.entries[1] = s.measured(290, 400, 243);   // CS: 0.100 mV at 80 x 215 a mV
    list.entries[2] = s.measured(90, 160, 330);    // below every row: the current lead, I
    list.entries[3] = s.measured(950, 1050, 100);  // HBE (row 146 reaches up to 97): past the section
    list.entries[4] = s.measured(90, 160, 146);
    list.entries[4].firstVisibleSample = 1900;  // dated past the file's end: no amplitudes
    list.count = 5;
    std::vector<MeasurementReading> table = measurementReadings(list, 1, 1, 1000 * 1000);
    readings.fillAmplitudes(table, list, s.tiny.rec(), s.tiny.leads, s.settings, s.controls);
    struct Row {
        const char* lead;
        const char* start;
        const char* end;
        const char* pp;
    };
    const Row expected[] = {
        {"HBE", "0.000", "1.000", "1.000"},
        {"CS (filtered)", "0.000", "0.000", "0.100"},
        {"I", "0.000", "0.000", "0.000"},
        {"HBE", "0.000", "0.000", "1.000"},
        {"HBE", "", "", ""},
    };
    // The file is opened once, when a stretch first reaches past the section.
    readings.fillAmplitudes(table, list, s.tiny.rec(), s.tiny.leads, s.settings, s.controls);
    EXPECT_EQ(opens, 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].lead, expected[i].lead) << i;
        EXPECT_EQ(table[i].startMillivolts, expected[i].start) << i;
        EXPECT_EQ(table[i].endMillivolts, expected[i].end) << i;
        EXPECT_EQ(table[i].peakToPeakMillivolts, expected[i].pp) << i;
    }
}

// A page printed straight after an open (velundia-cli print) has drawn nothing, so no row centre
// is stored: the bar's lead is still the one whose row holds it, as in the window.
TEST(RecordingReadings, TheBarsLeadNeedsNoDrawingBefore) {
    Scene s;
    s.tiny.leads.position.fill(0);
    RecordingReadings readings;
    MeasurementList list;
    for (const int y : {48, 146, 243}) list.entries[static_cast<std::size_t>(list.count++)] = s.measured(90, 160, y);
    std::vector<MeasurementReading> table = measurementReadings(list, 1, 1, 1000 * 1000);
    readings.fillAmplitudes(table, list, s.tiny.rec(), s.tiny.leads, s.settings, s.controls);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].lead, "I");
    EXPECT_EQ(table[1].lead, "HBE");
    EXPECT_EQ(table[1].peakToPeakMillivolts, "1.000");
    EXPECT_EQ(table[2].lead, "CS");
    // In move mode the rows are where the user dragged them.
    s.controls.moveMode = true;
    s.tiny.leads.position = {};
    s.tiny.leads.position[0] = 243;
    s.tiny.leads.position[1] = 48;
    s.tiny.leads.position[2] = 146;
    readings.fillAmplitudes(table, list, s.tiny.rec(), s.tiny.leads, s.settings, s.controls);
    EXPECT_EQ(table[0].lead, "HBE");
    EXPECT_EQ(table[2].lead, "I");
}

TEST(RecordingReadings, SnapOnlyWhenAskedOnTheLeadAtThatHeight) {
    Scene s;
    RecordingReadings readings;
    EXPECT_EQ(readings.snapped(96, 146, s.tiny.rec(), s.tiny.leads, s.settings, s.controls), 96);
    readings.snap = true;
    // HBE's pulse starts at 100: every frame of it is the extreme, the nearest is taken.
    EXPECT_EQ(readings.snapped(96, 146, s.tiny.rec(), s.tiny.leads, s.settings, s.controls), 100);
    // On the row of I, flat: the end stays.
    EXPECT_EQ(readings.snapped(96, 48, s.tiny.rec(), s.tiny.leads, s.settings, s.controls), 96);
    EXPECT_EQ(readings.snapped(296, 243, s.tiny.rec(), s.tiny.leads, s.settings, s.controls), 300);
}

// A kept interval is the file frames the measurement read; its march starts where the
// measurement is drawn now (it keeps its screen pixels when the view moves), so the dashes
// always step on from the drawn ends.
TEST(RecordingReadings, KeptIntervalsInFileFramesMarchesFromWhereTheMeasurementIsDrawn) {
    Scene s;
    s.settings.sweepNumerator = 4;  // 4 frames a pixel
    s.tiny.rec().sectionStart = 5000;
    s.controls.firstSample = 200;
    Measurement m = s.measured(10, 35, 146);
    m.firstVisibleSample = 5100;  // the view's first frame when it was made
    m.label = "HV";
    EXPECT_EQ(RecordingReadings::keptInterval(m, s.settings), (EventMark{5140, 100, "HV"}));
    MeasurementList list;
    list.entries[0] = m;
    list.entries[0].marching = true;
    list.entries[1] = m;
    list.count = 2;
    RecordingReadings readings;
    const ReadingsScene scene = readings.scene(list, s.tiny.rec(), s.settings, s.controls, 1000 * 1000);
    EXPECT_EQ(scene.firstVisible, 5200);
    ASSERT_EQ(scene.marching.size(), 1u);
    EXPECT_EQ(scene.marching[0].anchor, 5240);  // column 10 of the view from frame 5200
    EXPECT_EQ(scene.marching[0].interval, 100);
    // Made in a section far away (frames 34000 on): still the columns it is drawn in, 10 and 35.
    list.entries[0].firstVisibleSample = 34000;
    const ReadingsScene away = readings.scene(list, s.tiny.rec(), s.settings, s.controls, 1000 * 1000);
    const std::vector<int> dashes =
        marchingTicks(away.marching[0].anchor, away.marching[0].interval, away.firstVisible, 620, 4, 1);
    EXPECT_NE(std::find(dashes.begin(), dashes.end(), 10), dashes.end());
    EXPECT_NE(std::find(dashes.begin(), dashes.end(), 35), dashes.end());
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

TEST(ReadingsOverlay, MarkersIntervalsAndTicksInTheirColoursOnlyWhereTheViewShowsThem) {
    RasterSurface box(200, 60);
    box.setBrushColour(Colour::Black);
    box.fillRect(0, 0, 200, 60);
    const QImage before = box.toImage();
    EventMarks marks;
    ReadingsScene scene;
    scene.marks = &marks;
    scene.firstVisible = 1000;
    scene.sweepNumerator = 2;  // 2 frames a pixel
    scene.traceWidth = 200;
    scene.traceHeight = 60;
    drawReadings(box, scene);  // nothing to draw: not a pixel changes
    EXPECT_TRUE(box.toImage() == before);

    marks.add({1100, 0, ""});              // column 50
    marks.add({999, 0, "gone"});           // just left of the box
    marks.add({1300, 40, "AH"});           // columns 150 and 170
    scene.marching.push_back({1010, 60});  // columns 5, 35, 65, ...
    box.setPenColour(Colour::Red);
    drawReadings(box, scene);
    EXPECT_EQ(box.pixel(50, 30), MarkerColour);
    EXPECT_EQ(box.pixel(150, 30), KeptIntervalColour);
    EXPECT_EQ(box.pixel(170, 30), KeptIntervalColour);
    EXPECT_EQ(box.pixel(160, 14), KeptIntervalColour);  // the bar between them
    EXPECT_EQ(box.pixel(35, 1), MarchingColour);        // a dash
    EXPECT_EQ(box.pixel(35, 5), Colour::Black);         // and its gap
    EXPECT_EQ(box.pixel(0, 30), Colour::Black);
    EXPECT_EQ(box.penColour(), Colour::Red);  // the canvas as it was given
}

TEST(ReadingsOverlay, StripTicksOncePerColumnOfTheWholeFile) {
    RasterSurface strip(100, 20);
    strip.setBrushColour(Colour::Black);
    strip.fillRect(0, 0, 100, 20);
    EventMarks marks;
    for (int64_t f : {0, 5, 9999, 50000, 99999}) marks.add({f, 0, ""});
    drawMarkTicks(strip, marks, 100000, 100);
    for (int x : {0, 50, 99}) EXPECT_EQ(strip.pixel(x, 0), MarkerColour) << x;
    EXPECT_EQ(strip.pixel(9, 0), MarkerColour);
    EXPECT_EQ(strip.pixel(10, 0), Colour::Black);
    EXPECT_EQ(strip.pixel(50, 10), Colour::Black);  // a tick, not a line through the strip
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

// The calibrated page's marks: where its own paper speed puts their frames, only those of its
// stretch, a kept interval that began before the page by its end alone; none on the twelve-lead
// layout.
TEST(ReadingsOverlay, CalibratedPageMarksStandWhereItsPaperSpeedPutsThem) {
    EventMarks marks;
    marks.add({1100, 0, "pacing"});   // 100 frames in at 0.5 dot a frame: x 60
    marks.add({950, 100, "AH"});      // begins before the page: its end at frame 1050, x 35
    marks.add({1500, 0, "later"});    // past the page's end (frame 1300)
    PageSpan span;
    span.geometry.printScale = 1;
    span.left = 10, span.top = 5, span.right = 190, span.bottom = 95;
    span.firstFrame = 1000;
    span.endFrame = 1300;
    span.dotsPerFrame = 0.5;
    for (const bool twelve : {false, true}) {
        RasterSurface page(200, 100);
        page.setBrushColour(Colour::White);
        page.fillRect(0, 0, 200, 100);
        span.twelveLead = twelve;
        drawMarksOnCalibratedPage(page, marks, 1000 * 1000, span);
        std::vector<int> columns;
        for (int x = 0; x < 200; ++x)
            if (page.pixel(x, 80) == Colour::Black) columns.push_back(x);
        EXPECT_EQ(columns, twelve ? std::vector<int>{} : std::vector<int>({35, 60})) << twelve;
    }
}

}  // namespace
}  // namespace velundia
