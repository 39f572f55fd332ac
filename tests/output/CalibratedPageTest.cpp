#include "output/CalibratedPage.h"
#include "output/PrintJob.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/TinyRecording.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velundia {
namespace {

using testing::RecordingCanvas;
using testing::TinyRecording;

// Two leads that step up at sample 1000 (one second at 1000 per second): lead 0 by 1 mV at the
// usual calibration, lead 1 by 1 mV of a "2mv" channel.
TinyRecording steps() {
    TinyRecording t = TinyRecording::constant({"I", "II"}, 6000, 0);
    t.fill(0, 6880, 1000, 6000);
    t.fill(1, 17200, 1000, 6000);
    t.rec().channelTable.setCell(2, 2, "2mv");
    return t;
}

std::vector<std::vector<Point>> blackTraces(const RecordingCanvas& page) {
    std::vector<std::vector<Point>> traces;
    for (const RecordingCanvas::Call& c : page.calls()) {
        if (c.penColour != 0) continue;
        if (c.op == RecordingCanvas::Op::MoveTo) traces.emplace_back();
        if ((c.op == RecordingCanvas::Op::MoveTo || c.op == RecordingCanvas::Op::LineTo) && !traces.empty())
            traces.back().push_back({c.x, c.y});
    }
    return traces;
}

TEST(CalibratedPage, OneSecondAndOneMillivoltAreTheirMillimetres) {
    TinyRecording t = steps();
    ViewSettings settings;
    ViewControls controls;
    const PrintInputs inputs{t.rec(), t.leads, settings, controls, true};
    for (const double dpi : {300.0, 600.0, 1200.0}) {
        for (const double speed : {12.5, 25.0, 50.0, 100.0, 200.0}) {
            for (const double gain : {5.0, 10.0, 20.0}) {
                SCOPED_TRACE(std::to_string(dpi) + " dpi " + std::to_string(speed) + " mm/s " + std::to_string(gain));
                CalibratedPageInputs in;
                in.scale = {speed, gain};
                in.dotsPerMmX = in.dotsPerMmY = dpi / 25.4;
                // A4 landscape in dots.
                RecordingCanvas page(static_cast<int>(297 * in.dotsPerMmX), static_cast<int>(210 * in.dotsPerMmY));
                PrintCalibratedPage(page, inputs, in);
                const auto traces = blackTraces(page);
                ASSERT_EQ(traces.size(), 2u);
                const double second = speed * in.dotsPerMmX, millivolt = gain * in.dotsPerMmY;
                for (const auto& trace : traces) {
                    const double across = trace[1000].x - trace[0].x;
                    const double up = trace[999].y - trace[1000].y;
                    EXPECT_LE(std::abs(across - second), std::min(1.0, 0.005 * second));
                    EXPECT_LE(std::abs(up - millivolt), std::min(1.0, 0.005 * millivolt));
                    // As many seconds as the page holds: the next sample would not fit.
                    const double last = trace.back().x;
                    EXPECT_LE(last, page.width() - 297 * 0.025 * in.dotsPerMmX);
                    if (trace.size() < 6000) {
                        EXPECT_GT(last + second / 1000, page.width() - 297 * 0.025 * in.dotsPerMmX);
                    }
                }
            }
        }
    }
}

TEST(CalibratedPage, LegendStatesSpeedGainRateAndTimeRange) {
    TinyRecording t = steps();
    ViewSettings settings;
    ViewControls controls;
    controls.firstSample = 500;
    CalibratedPageInputs in;
    in.scale = {50, 20};
    in.dotsPerMmX = in.dotsPerMmY = 300 / 25.4;
    in.rateAssumed = true;
    RecordingCanvas page(2480, 3508);  // A4 portrait at 300 dpi: 199.5 mm of traces, 3.99 s
    PrintCalibratedPage(page, PrintInputs{t.rec(), t.leads, settings, controls, false}, in);
    const auto texts = page.callsOf(RecordingCanvas::Op::TextOut);
    ASSERT_EQ(texts.size(), 1u);  // no names asked for
    EXPECT_EQ(texts[0].text, "50 mm/s  20 mm/mV  1000 samples/s (assumed)  0.500-4.490 s");
    EXPECT_EQ(calibratedLegend({12.5, 5}, 2000500, false, 0, 4001), "12.5 mm/s  5 mm/mV  2000.5 samples/s  0.000-2.000 s");
}

// A recording of `frames` frames of two channels held in memory: channel c of frame f is
// f % 1000 + 1000 x c, so every value tells where it came from.
class CountingFrames final : public FrameSource {
public:
    explicit CountingFrames(int64_t frames) : frames_(frames) {}
    int channelCount() const override { return 2; }
    int64_t frameCount() const override { return frames_; }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& out, std::string&) override {
        out.clear();
        for (int64_t f = from; f < to; ++f)
            for (int c = 0; c < 2; ++c) out.push_back(static_cast<int16_t>(f % 1000 + 1000 * c));
        return true;
    }

private:
    int64_t frames_;
};

TEST(CalibratedPage, TracesRunOnPastTheLoadedSectionFromTheFile) {
    TinyRecording t = TinyRecording::constant({"I", "II"}, 6000, 0);
    t.rec().totalSamples = 40000;
    t.rec().sectionStart = 20000;
    t.rec().fileChannel[0] = 1;  // reordered: the store's first channel is the file's second
    t.rec().fileChannel[1] = 0;
    CountingFrames file(40000);
    ViewSettings settings;
    ViewControls controls;
    controls.firstSample = 5500;
    CalibratedPageInputs in;
    in.scale = {12.5, 5};
    in.dotsPerMmX = in.dotsPerMmY = 300 / 25.4;
    in.file = &file;
    RecordingCanvas page(3508, 2480);  // A4 landscape at 300 dpi: 282 mm of traces, 22.5 s
    PrintCalibratedPage(page, PrintInputs{t.rec(), t.leads, settings, controls, false}, in);

    const auto traces = blackTraces(page);
    ASSERT_EQ(traces.size(), 2u);
    // The page holds 22.5 s; the file ends 14.5 s on, far past the 500 frames left in the store.
    EXPECT_EQ(traces[0].size(), 14500u);
    // The first point of each trace is frame 25500 of its file channel: 500 and 1500 raw units.
    const double dotsPerRaw = 5 * in.dotsPerMmY / (80.0 * 86);
    const int baseline0 = traces[0][0].y + static_cast<int>(std::lround(1500 * dotsPerRaw));
    EXPECT_EQ(traces[0][1].y, baseline0 - static_cast<int>(std::lround(1501 * dotsPerRaw)));
    const auto texts = page.callsOf(RecordingCanvas::Op::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "12.5 mm/s  5 mm/mV  1000 samples/s  25.500-40.000 s");
}

TEST(CalibratedPage, PrintsOnePdfPageAtTheDevicesResolution) {
    TinyRecording t = steps();
    ViewSettings settings;
    ViewControls controls;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("cal.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printCalibratedJob(printer, "study.dat", PrintInputs{t.rec(), t.leads, settings, controls, true}, {25, 10},
                       1000000, false, nullptr);
    QFile file(dir.filePath("cal.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Type /Page\n"), 1);
}

}  // namespace
}  // namespace velundia
