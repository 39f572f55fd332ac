// The redraws a user waits for: the full trace box at the densest sweep, the same picture by
// QPainter as a typical Qt viewer would draw it, one scroll step, the overview, a plain copy.
#include "bench/BenchScene.h"
#include "interaction/Measurement.h"
#include "interaction/Overlay.h"
#include "view/OverviewStrip.h"
#include "view/QtColour.h"
#include "view/RasterSurface.h"
#include "view/TraceGeometry.h"
#include "view/TraceRenderer.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <vector>

namespace velundia::bench {

namespace {

// The densest picture: 80 leads at 4 samples per pixel on a 2480 x 1400 trace box show
// 9920 of the 10000 samples, four segments per pixel column.
constexpr int DenseWidth = 2480;
constexpr int DenseHeight = 1400;
constexpr int DenseLeads = 80;

ViewSettings sweep4(int brushWidth, BrushShape brushShape) {
    ViewSettings settings;
    settings.sweepNumerator = 4;
    settings.sweepDenominator = 1;
    settings.brushWidth = brushWidth;
    settings.brushShape = brushShape;
    return settings;
}

ViewControls denseControls() {
    ViewControls controls;
    controls.traceWidth = DenseWidth;
    controls.traceHeight = DenseHeight;
    return controls;
}

void denseTraces(benchmark::State& state, int brushWidth, BrushShape brushShape) {
    const LoadedRecording& loaded = loadedRecording(DenseLeads, MaxSamples);
    LeadSettings leads = loaded.leads;
    const ViewSettings settings = sweep4(brushWidth, brushShape);
    const ViewControls controls = denseControls();
    RasterSurface surface(DenseWidth, DenseHeight);
    for (auto _ : state) {
        RenderTraces(surface, *loaded.recording, leads, settings, controls);
        benchmark::ClobberMemory();
    }
}

void traces_80_sweep4_brush1(benchmark::State& state) { denseTraces(state, 1, BrushShape::Square); }
void traces_80_sweep4_brush5(benchmark::State& state) { denseTraces(state, 5, BrushShape::Square); }
void traces_80_sweep4_round5(benchmark::State& state) { denseTraces(state, 5, BrushShape::Round); }
BENCHMARK(traces_80_sweep4_brush1)->Unit(benchmark::kMillisecond);
BENCHMARK(traces_80_sweep4_brush5)->Unit(benchmark::kMillisecond);
BENCHMARK(traces_80_sweep4_round5)->Unit(benchmark::kMillisecond);

// A box of 1920 x 1000 at gain 1: the usual recording, and square waves at full scale whose
// strokes cross the whole box at every sample. The second may cost more only as far as its
// picture holds more pixels.
void screenTraces(benchmark::State& state, const LoadedRecording& loaded, int brushWidth, BrushShape brushShape = BrushShape::Square) {
    LeadSettings leads = loaded.leads;
    const ViewSettings settings = sweep4(brushWidth, brushShape);
    ViewControls controls;
    controls.traceWidth = 1920;
    controls.traceHeight = 1000;
    controls.globalGain = 1;
    RasterSurface surface(controls.traceWidth, controls.traceHeight);
    for (auto _ : state) {
        RenderTraces(surface, *loaded.recording, leads, settings, controls);
        benchmark::ClobberMemory();
    }
}
void traces_80_quiet_sweep4_brush5(benchmark::State& state) {
    screenTraces(state, loadedRecording(DenseLeads, MaxSamples), 5);
}
void traces_80_fullscale_sweep4_brush5(benchmark::State& state) {
    screenTraces(state, fullScaleRecording(DenseLeads, MaxSamples), 5);
}
BENCHMARK(traces_80_quiet_sweep4_brush5)->Unit(benchmark::kMillisecond);
void traces_80_fullscale_sweep4_round5(benchmark::State& state) {
    screenTraces(state, fullScaleRecording(DenseLeads, MaxSamples), 5, BrushShape::Round);
}
BENCHMARK(traces_80_fullscale_sweep4_brush5)->Unit(benchmark::kMillisecond);
BENCHMARK(traces_80_fullscale_sweep4_round5)->Unit(benchmark::kMillisecond);

// The baseline: the same black fill and the same polylines, with the sample-to-point mapping
// worked out per redraw as RenderTraces does, drawn by QPainter (aliased, one-pixel pen).
// The ruler is left out, so the baseline draws a little less than RenderTraces.
void qpainter_80_sweep4(benchmark::State& state) {
    const LoadedRecording& loaded = loadedRecording(DenseLeads, MaxSamples);
    const Recording& recording = *loaded.recording;
    const LeadSettings& leads = loaded.leads;
    const ViewSettings settings = sweep4(1, BrushShape::Square);
    const ViewControls controls = denseControls();
    QImage image(DenseWidth, DenseHeight, QImage::Format_RGB32);
    std::vector<QPoint> points;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(image.rect(), Qt::black);
        const std::vector<SweepPoint> sweep = sweepPoints(controls.traceWidth, settings);
        const double rh = rowHeight(controls.traceHeight, recording.shownCount);
        points.resize(sweep.size());
        for (int k = 1; k <= recording.shownCount; ++k) {
            const int channel = k - 1;  // every channel is shown
            const int y0 = rowCentre(k, rh);
            const int16_t* samples = recording.sampleMatrix.row(channel) + controls.firstSample;
            const LeadDeflection deflection(controls.globalGain, leads.gainDivisor[static_cast<std::size_t>(channel)],
                                            false, 0);
            for (std::size_t j = 0; j < sweep.size(); ++j)
                points[j] = QPoint(sweep[j].x, y0 - deflection(samples[sweep[j].sample]));
            painter.setPen(QPen(toQColor(leads.colour[static_cast<std::size_t>(channel)]), 1));
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(qpainter_80_sweep4)->Unit(benchmark::kMillisecond);

// QPainter drawing only: the polylines of the dense picture are worked out once, outside the
// timing, and drawn white on black. RenderTraces, which also maps every sample, should still
// take less than half of this (a timed check that used to sit among the renderer's unit tests).
void qpainter_lines_80_sweep4(benchmark::State& state) {
    const LoadedRecording& loaded = loadedRecording(DenseLeads, MaxSamples);
    const Recording& recording = *loaded.recording;
    const ViewSettings settings = sweep4(1, BrushShape::Square);
    const ViewControls controls = denseControls();
    const std::vector<SweepPoint> sweep = sweepPoints(controls.traceWidth, settings);
    const double rh = rowHeight(controls.traceHeight, recording.shownCount);
    std::vector<std::vector<QPoint>> polylines;
    for (int k = 1; k <= recording.shownCount; ++k) {
        const int channel = k - 1;  // every channel is shown
        const int y0 = rowCentre(k, rh);
        const LeadDeflection deflection(controls.globalGain,
                                        loaded.leads.gainDivisor[static_cast<std::size_t>(channel)], false, 0);
        std::vector<QPoint> line;
        for (const SweepPoint p : sweep)
            line.emplace_back(p.x, y0 - deflection(recording.sampleMatrix.at(channel, p.sample)));
        polylines.push_back(std::move(line));
    }
    QImage image(DenseWidth, DenseHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(0xFF000000u);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::white, 1));
        for (const auto& line : polylines) painter.drawPolyline(line.data(), static_cast<int>(line.size()));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(qpainter_lines_80_sweep4)->Unit(benchmark::kMillisecond);

constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;
constexpr int StripWidth = 1900;
constexpr int StripHeight = 56;

// 19 complete measurements spread over the box, as many as the divider keeps.
MeasurementList nineteenMeasurements() {
    MeasurementList list;
    for (int i = 0; i < MaxCompletedMeasurements; ++i) {
        Measurement& m = list.entries[static_cast<std::size_t>(i)];
        m.x1 = 30 + 98 * i;
        m.x2 = m.x1 + 40 + 4 * i;
        m.heightRatio1 = 0.1;
        m.heightRatio2 = 0.05 + 0.045 * i;
        m.interval = intervalOf(m.x1, m.x2, 1, 1);
    }
    list.count = MaxCompletedMeasurements;
    return list;
}

// One step of the scroll bar at 1920 x 1080 with 16 leads at sweep 1: what ScrollBarXChange
// runs (traces, frame, overlay with every measurement and its number), moving 10 samples on. As
// in the window, the traces are drawn straight into the picture the trace box shows and the
// measurements go on them.
void scroll_step_1920x1080(benchmark::State& state) {
    const LoadedRecording& loaded = loadedRecording(16, MaxSamples);
    const Recording& recording = *loaded.recording;
    LeadSettings leads = loaded.leads;
    const ViewSettings settings;
    ViewControls controls;
    controls.traceWidth = ScreenWidth;
    controls.traceHeight = ScreenHeight;
    controls.stripWidth = StripWidth;
    controls.stripHeight = StripHeight;
    controls.overviewLead = 2;
    RasterSurface box(ScreenWidth, ScreenHeight);
    RasterSurface overview(StripWidth, StripHeight), strip(StripWidth, StripHeight);
    RenderOverview(overview, recording, leads, controls);
    const MeasurementList list = nineteenMeasurements();
    OverlayScene scene{box, box, box, ScreenWidth, ScreenHeight, settings};
    scene.overlayHoldsTrace = true;
    const int last = scrollMaximum(recording.loadedSamples, visibleWindow(ScreenWidth, settings));
    for (auto _ : state) {
        controls.firstSample = controls.firstSample + 10 > last ? 0 : controls.firstSample + 10;
        RenderTraces(box, recording, leads, settings, controls);
        DrawViewportFrame(strip, overview, recording, settings, controls);
        PresentOverlay(list, scene);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(scroll_step_1920x1080)->Unit(benchmark::kMillisecond);

void overview_1900(benchmark::State& state) {
    const LoadedRecording& loaded = loadedRecording(16, MaxSamples);
    ViewControls controls;
    controls.stripWidth = StripWidth;
    controls.stripHeight = StripHeight;
    controls.overviewLead = 2;
    RasterSurface overview(StripWidth, StripHeight);
    for (auto _ : state) {
        RenderOverview(overview, *loaded.recording, loaded.leads, controls);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(overview_1900)->Unit(benchmark::kMillisecond);

// The floor of every step: one whole-surface copy, as Qt makes of the trace box's picture; at
// device pixel ratio 2 the same box is a picture twice as wide and high.
void copyPicture(benchmark::State& state, int width, int height) {
    RasterSurface source(width, height), target(width, height);
    source.setBrushColour(0x203040);
    source.fillRect(0, 0, width, height);
    for (auto _ : state) {
        target.draw(0, 0, source);
        benchmark::ClobberMemory();
    }
}
void copy_1920x1080(benchmark::State& state) { copyPicture(state, ScreenWidth, ScreenHeight); }
BENCHMARK(copy_1920x1080)->Unit(benchmark::kMillisecond);
void copy_3840x2160(benchmark::State& state) { copyPicture(state, 2 * ScreenWidth, 2 * ScreenHeight); }
BENCHMARK(copy_3840x2160)->Unit(benchmark::kMillisecond);

// What showing a step as a shift would cost before a single new column is drawn: every row of a
// 1920 x 1080 picture moved one pixel to the left in place, as a backing store scrolls.
void shift_1920x1080(benchmark::State& state) {
    RasterSurface picture(ScreenWidth, ScreenHeight);
    picture.setBrushColour(0x203040);
    picture.fillRect(0, 0, ScreenWidth, ScreenHeight);
    for (auto _ : state) {
        picture.draw(-1, 0, picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(shift_1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace velundia::bench
