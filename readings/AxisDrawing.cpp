#include "readings/AxisDrawing.h"

#include "readings/ReadingsOverlay.h"
#include "view/TraceGeometry.h"

#include <algorithm>
#include <cmath>

namespace velundia {

namespace {

constexpr int TickTop = 37;  // rows above the bottom edge: the tick and its labels
constexpr int TickBottom = 11;
constexpr int BarRight = 10;  // columns from the right edge
constexpr int Serif = 3;
constexpr int LabelOffset = 3;  // columns from a tick to its labels
constexpr int LabelGap = 8;     // columns between one tick's labels and the next one's

void line(Canvas& c, int x1, int y1, int x2, int y2) {
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
}

// A bar from (x, base) up by height, with short crossings at both ends.
void bar(Canvas& c, int x, int base, int height, int serif) {
    line(c, x, base, x, base - height);
    line(c, x - serif, base, x + serif + 1, base);
    line(c, x - serif, base - height, x + serif + 1, base - height);
}

int labelWidth(const Canvas& c, const AxisTick& t) { return std::max(c.textWidth(t.seconds), c.textWidth(t.clock)); }

// The ticks with their labels, at the scale given (canvas units a trace-box column): a step whose
// labels, as this canvas writes them, never meet; a label that would run past the right edge
// goes to the left of its tick, or is left out when there it would meet the label before it.
void drawTicks(Canvas& c, const AxisScene& scene, double scale, int left, int right, int tickBottom, int tickTop) {
    // The two rows of labels one line apart, above the tick's foot (higher than usual where the
    // font is tall for the picture, as on a page of a wide trace box).
    tickTop = std::min(tickTop, tickBottom - 2 * c.lineHeight());
    const int clockRow = tickTop + c.lineHeight();
    const auto dots = [](double v) { return static_cast<int>(v); };
    const std::vector<AxisTick> ticks = axisTicks(scene.view, scene.header, [&](const AxisTick& t) {
        return static_cast<int>(std::ceil((labelWidth(c, t) + (LabelOffset + LabelGap) * scale) / scale));
    });
    int labelsEnd = left;  // where the labels drawn so far end
    for (const AxisTick& t : ticks) {
        const int x = left + dots(t.column * scale);
        line(c, x, tickBottom, x, tickTop);
        const int width = labelWidth(c, t);
        int at = x + dots(LabelOffset * scale);
        if (at + width > right) at = x - dots(LabelOffset * scale) - width;
        if (at < labelsEnd) continue;
        c.textOut(at, tickTop, t.seconds);
        if (!t.clock.empty()) c.textOut(at, clockRow, t.clock);
        labelsEnd = at + width + dots(LabelGap * scale);
    }
}

// The scale bar at x of one row, its label left of it clear of the trace; deflection(v) is how
// far the lead's value v stands above the row's centre, as drawn.
template <typename Deflection>
void drawScaleBar(Canvas& c, const MillivoltBar& b, int x, int base, double rowHeight, const ScaleBar& size, int serif,
                  int traceRows, Deflection deflection) {
    if (size.microvolts == 0) return;
    bar(c, x, base, size.height, serif);
    const int rowTop = base - static_cast<int>(rowHeight / 2), rowBottom = base + static_cast<int>(rowHeight / 2);
    const int traceTop = base - deflection(b.high), traceBottom = base - deflection(b.low) + traceRows;
    const int top = scaleLabelTop(base - size.height, c.lineHeight(), rowTop, rowBottom, traceTop, traceBottom);
    c.textOut(x - serif - 2 - c.textWidth(size.text), top, size.text);
}

}  // namespace

void drawAxis(Canvas& canvas, const AxisScene& scene) {
    const Canvas::Tools kept = canvas.tools();
    const int w = scene.traceWidth, h = scene.traceHeight;
    useReadingsTools(canvas);
    canvas.setPenColour(AxisColour);
    canvas.setFontColour(AxisColour);
    drawTicks(canvas, scene, 1.0, 0, w, h - TickBottom, h - TickTop);
    const int room = static_cast<int>(scene.rowHeight / 2) - 1;
    for (const MillivoltBar& b : scene.bars) {
        const ScaleBar size = fittingScaleBar(b.unitsPerMillivolt, room, [&](int32_t units) {
            return millivoltBarPixels(units, scene.globalGain, b.gainDivisor);
        });
        drawScaleBar(canvas, b, w - BarRight, b.rowCentre, scene.rowHeight, size, Serif, scene.brushRows, [&](int v) {
            return traceDeflection(v, scene.globalGain, b.gainDivisor, scene.clipping, b.clipWidth);
        });
    }
    canvas.setTools(kept);
}

void drawAxisOnPage(Canvas& page, const AxisScene& scene, const PrintGeometry& g) {
    const Canvas::Tools kept = page.tools();
    const double s = g.printScale;
    const int pageHeight = page.height();
    auto dots = [](double v) { return static_cast<int>(v); };
    page.setPenColour(Colour::Black);
    page.setFontColour(Colour::Black);
    page.setPenStyle(PenStyle::Solid);
    page.setPenWidth(std::max(1, g.tickWidth));
    page.setBrushStyle(BrushStyle::Clear);
    page.setFontSize(8);
    drawTicks(page, scene, s, g.leftMargin, g.leftMargin + g.usableWidthDots, dots(pageHeight - TickBottom * s),
              dots(pageHeight - TickTop * s));
    const int x = g.leftMargin + g.usableWidthDots - dots(BarRight * s);
    const int room = static_cast<int>(g.rowHeight / 2) - 1;
    for (const MillivoltBar& b : scene.bars) {
        const int base = dots(printedRowCentre(g, scene.moveMode, b.rowCentre, b.slot + 1)) + g.topMargin;
        const ScaleBar size = fittingScaleBar(b.unitsPerMillivolt, room, [&](int32_t units) {
            return millivoltBarDots(units, scene.globalGain, b.gainDivisor, s);
        });
        // As the page deflects a sample: truncated once, then held within the clip width on paper.
        const auto deflection = [&](int v) {
            int d = dots(v * s / std::max(1, scene.globalGain) / std::max(1, b.gainDivisor));
            if (scene.clipping) d = std::clamp(d, -dots(b.clipWidth * s), dots(b.clipWidth * s));
            return d;
        };
        drawScaleBar(page, b, x, base, g.rowHeight, size, dots(Serif * s), scene.brushRows * std::max(1, g.traceWidth),
                     deflection);
    }
    page.setTools(kept);
}

}  // namespace velundia
