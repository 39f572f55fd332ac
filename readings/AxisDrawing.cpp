#include "readings/AxisDrawing.h"

#include "readings/ReadingsOverlay.h"

#include <algorithm>

namespace velundia {

namespace {

constexpr int TickTop = 37;  // rows above the bottom edge: the tick and its labels
constexpr int TickBottom = 11;
constexpr int ClockRow = 25;
constexpr int BarRight = 10;  // columns from the right edge
constexpr int Serif = 3;
constexpr const char* BarText = "1 mV";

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

}  // namespace

void drawAxis(Canvas& canvas, const AxisScene& scene) {
    const Canvas::Tools kept = canvas.tools();
    const int w = scene.traceWidth, h = scene.traceHeight;
    useReadingsTools(canvas);
    canvas.setPenColour(AxisColour);
    canvas.setFontColour(AxisColour);
    for (const AxisTick& t : scene.ticks) {
        line(canvas, t.column, h - TickBottom, t.column, h - TickTop);
        canvas.textOut(t.column + 3, h - TickTop, t.seconds);
        if (!t.clock.empty()) canvas.textOut(t.column + 3, h - ClockRow, t.clock);
    }
    for (const MillivoltBar& b : scene.bars) {
        const int x = w - BarRight;
        bar(canvas, x, b.rowCentre, b.pixels, Serif);
        canvas.textOut(x - 34, b.rowCentre - std::max(b.pixels, 12), BarText);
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
    for (const AxisTick& t : scene.ticks) {
        const int x = g.leftMargin + dots(t.column * s);
        line(page, x, dots(pageHeight - TickBottom * s), x, dots(pageHeight - TickTop * s));
        page.textOut(x + dots(3 * s), dots(pageHeight - TickTop * s), t.seconds);
        if (!t.clock.empty()) page.textOut(x + dots(3 * s), dots(pageHeight - ClockRow * s), t.clock);
    }
    const int x = g.leftMargin + g.usableWidthDots - dots(BarRight * s);
    for (const MillivoltBar& b : scene.bars) {
        const int base = dots(printedRowCentre(g, scene.moveMode, b.rowCentre, b.slot + 1)) + g.topMargin;
        const int height = millivoltBarDots(b.unitsPerMillivolt, scene.globalGain, b.gainDivisor, s);
        bar(page, x, base, height, dots(Serif * s));
        page.textOut(x - dots(34 * s), base - std::max(height, dots(12 * s)), BarText);
    }
    page.setTools(kept);
}

}  // namespace velundia
