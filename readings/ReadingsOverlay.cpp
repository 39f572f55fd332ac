#include "readings/ReadingsOverlay.h"

#include "readings/CaliperGeometry.h"
#include "readings/MarkText.h"

#include <algorithm>
#include <cmath>

namespace velundia {

namespace {

constexpr int DashOn = 4;  // a marching tick's dash and gap, in pixels
constexpr int DashPeriod = 8;
constexpr int IntervalBarRow = 14;
constexpr int StripTickRows = 6;

void verticalLine(Canvas& c, int x, int top, int bottom) {
    c.moveTo(x, top);
    c.lineTo(x, bottom);
}

}  // namespace

void useReadingsTools(Canvas& canvas) {
    canvas.setPenWidth(1);
    canvas.setPenStyle(PenStyle::Solid);
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setFontName("Arial");
    canvas.setFontSize(8);
    canvas.setFontBold(false);
}

void drawReadings(Canvas& canvas, const ReadingsScene& scene) {
    if (!scene.any()) return;
    const Canvas::Tools kept = canvas.tools();
    const int w = scene.traceWidth, h = scene.traceHeight;
    const int64_t lastVisible = frameAtPixel(scene.firstVisible, w, scene.sweepNumerator, scene.sweepDenominator);
    auto column = [&](int64_t frame) {
        return std::clamp<int64_t>(
            pixelOfFrame(frame, scene.firstVisible, scene.sweepNumerator, scene.sweepDenominator), -1, w);
    };
    useReadingsTools(canvas);

    canvas.setPenColour(MarchingColour);
    for (const MarchingCaliper& m : scene.marching)
        for (const int x :
             marchingTicks(m.anchor, m.interval, scene.firstVisible, w, scene.sweepNumerator, scene.sweepDenominator))
            for (int y = 0; y < h; y += DashPeriod) verticalLine(canvas, x, y, std::min(h, y + DashOn));

    if (scene.marks) {
        const auto [first, last] = scene.marks->within(scene.firstVisible, lastVisible + 1);
        for (std::size_t i = first; i < last; ++i) {
            const EventMark& m = (*scene.marks)[i];
            const int a = static_cast<int>(column(m.frame));
            if (m.isInterval()) {
                const int b = static_cast<int>(column(m.lastFrame()));
                if (b < 0 || a >= w) continue;
                canvas.setPenColour(KeptIntervalColour);
                canvas.setFontColour(KeptIntervalColour);
                if (a >= 0) verticalLine(canvas, a, 0, h);
                if (b < w) verticalLine(canvas, b, 0, h);
                canvas.moveTo(std::max(a, 0), IntervalBarRow);
                canvas.lineTo(std::min(b, w), IntervalBarRow);
                canvas.textOut(std::max(a, 0) + 2, 1, markDescription(m, scene.rate));
            } else {
                if (a < 0 || a >= w) continue;
                canvas.setPenColour(MarkerColour);
                canvas.setFontColour(MarkerColour);
                verticalLine(canvas, a, 0, h);
                canvas.textOut(a + 2, 1, markDescription(m, scene.rate));
            }
        }
    }
    canvas.setTools(kept);
}

void drawReadingsOnPage(Canvas& page, const ReadingsScene& scene, const PrintGeometry& g) {
    if (!scene.any()) return;
    const Canvas::Tools kept = page.tools();
    const int w = scene.traceWidth;
    const int top = g.topMargin;
    const int bottom = g.topMargin + static_cast<int>(g.usableHeight);
    auto x = [&](int column) { return g.leftMargin + static_cast<int>(column * g.printScale); };
    auto column = [&](int64_t frame) {
        return std::clamp<int64_t>(
            pixelOfFrame(frame, scene.firstVisible, scene.sweepNumerator, scene.sweepDenominator), -1, w);
    };
    page.setPenColour(Colour::Black);
    page.setPenStyle(PenStyle::Solid);
    page.setPenWidth(std::max(1, g.tickWidth));
    page.setBrushStyle(BrushStyle::Clear);
    page.setFontColour(Colour::Black);
    const int dash = std::max(1, static_cast<int>(DashOn * g.printScale));
    for (const MarchingCaliper& m : scene.marching)
        for (const int c :
             marchingTicks(m.anchor, m.interval, scene.firstVisible, w, scene.sweepNumerator, scene.sweepDenominator))
            for (int y = top; y < bottom; y += 2 * dash) verticalLine(page, x(c), y, std::min(bottom, y + dash));
    if (scene.marks) {
        const int64_t lastVisible = frameAtPixel(scene.firstVisible, w, scene.sweepNumerator, scene.sweepDenominator);
        const auto [first, last] = scene.marks->within(scene.firstVisible, lastVisible + 1);
        for (std::size_t i = first; i < last; ++i) {
            const EventMark& m = (*scene.marks)[i];
            const int a = static_cast<int>(column(m.frame));
            const int b = m.isInterval() ? static_cast<int>(column(m.lastFrame())) : a;
            if (b < 0 || a >= w) continue;
            if (a >= 0) verticalLine(page, x(a), top, bottom);
            if (m.isInterval() && b < w) verticalLine(page, x(b), top, bottom);
            page.textOut(x(std::max(a, 0)) + static_cast<int>(2 * g.printScale), top, markDescription(m, scene.rate));
        }
    }
    page.setTools(kept);
}

void drawMarksOnCalibratedPage(Canvas& page, const EventMarks& marks, MilliRate rate, const PageSpan& span) {
    if (marks.empty() || span.twelveLead || span.endFrame <= span.firstFrame) return;
    const Canvas::Tools kept = page.tools();
    const PrintGeometry& g = span.geometry;
    auto x = [&](int64_t frame) {
        return span.left +
               static_cast<int>(std::lround(static_cast<double>(frame - span.firstFrame) * span.dotsPerFrame));
    };
    page.setPenColour(Colour::Black);
    page.setPenStyle(PenStyle::Solid);
    page.setPenWidth(std::max(1, g.tickWidth));
    page.setBrushStyle(BrushStyle::Clear);
    page.setFontColour(Colour::Black);
    const auto [first, last] = marks.within(span.firstFrame, span.endFrame);
    for (std::size_t i = first; i < last; ++i) {
        const EventMark& m = marks[i];
        if (m.lastFrame() < span.firstFrame) continue;
        const bool startShown = m.frame >= span.firstFrame;
        const bool endShown = m.isInterval() && m.lastFrame() < span.endFrame;
        if (startShown) verticalLine(page, x(m.frame), span.top, span.bottom);
        if (endShown) verticalLine(page, x(m.lastFrame()), span.top, span.bottom);
        const int textX = startShown ? x(m.frame) : span.left;
        page.textOut(textX + static_cast<int>(2 * g.printScale), span.top, markDescription(m, rate));
    }
    page.setTools(kept);
}

void drawMarkTicks(Canvas& strip, const EventMarks& marks, int64_t totalFrames, int stripWidth) {
    if (marks.empty() || totalFrames <= 0 || stripWidth <= 0) return;
    std::vector<bool> marked(static_cast<std::size_t>(stripWidth), false);
    for (const EventMark& m : marks.all()) {
        const int64_t x = m.frame * stripWidth / totalFrames;
        if (x >= 0 && x < stripWidth) marked[static_cast<std::size_t>(x)] = true;
    }
    const Canvas::Tools kept = strip.tools();
    strip.setPenWidth(1);
    strip.setPenStyle(PenStyle::Solid);
    strip.setPenColour(MarkerColour);
    for (int x = 0; x < stripWidth; ++x)
        if (marked[static_cast<std::size_t>(x)]) verticalLine(strip, x, 0, StripTickRows);
    strip.setTools(kept);
}

}  // namespace velundia
