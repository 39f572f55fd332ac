#include "interaction/Overlay.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velundia {

void prepareOverlayCanvas(Canvas& overlay, const ViewSettings& settings) {
    overlay.setFontCharset(0);
    overlay.setFontName("Arial");
    overlay.setFontBold(true);
    overlay.setBrushColour(OverlayGrey);
    overlay.setBrushStyle(BrushStyle::Solid);
    overlay.setPenColour(OverlayBlue);
    if (settings.numberBackClear) overlay.setBrushStyle(BrushStyle::Clear);
    overlay.setFontSize(10);
    overlay.setFontColour(OverlayWhite);
}

void drawMeasurementLines(Canvas& overlay, const Measurement& m, int traceHeight) {
    const int a = truncatePixel(m.x1);
    const int b = truncatePixel(m.x2);
    const int yb = barRow(m, traceHeight);
    overlay.moveTo(a, 0);
    overlay.lineTo(a, traceHeight);
    overlay.moveTo(b, 0);
    overlay.lineTo(b, traceHeight);
    overlay.moveTo(a, yb);
    overlay.lineTo(b, yb);
}

// The end lines and bars of the first `completed` measurements. All are in the pen's one colour,
// so the end lines go down the box together and the bars follow; the current point ends where
// the last bar ends, as when each measurement is drawn in turn.
void drawAllMeasurementLines(Canvas& overlay, const MeasurementList& list, int completed, int traceHeight) {
    std::vector<int> ends;
    for (int i = 0; i < completed; ++i) {
        ends.push_back(truncatePixel(list.entries[i].x1));
        ends.push_back(truncatePixel(list.entries[i].x2));
    }
    overlay.columnLines(ends.data(), ends.size(), 0, traceHeight);
    for (int i = 0; i < completed; ++i) {
        const int yb = barRow(list.entries[i], traceHeight);
        overlay.moveTo(truncatePixel(list.entries[i].x1), yb);
        overlay.lineTo(truncatePixel(list.entries[i].x2), yb);
    }
}

void drawMeasurementNumber(Canvas& overlay, const Measurement& m, int traceHeight, const IntervalLabel& label) {
    // The halving is an integer division, so it truncates toward zero also left of the box.
    const int left = truncatePixel(m.x1 + m.x2) / 2 - 8;
    // A named interval reads with its name: "AH 55".
    const std::string number = intervalLabelText(m.interval, label);
    overlay.textOut(left, barRow(m, traceHeight) - 8, m.label.empty() ? number : m.label + " " + number);
}

void drawUnderMeasurements(Canvas& overlay, const OverlayScene& scene) {
    if (!scene.underMeasurements) return;
    const Canvas::Tools tools = overlay.tools();
    scene.underMeasurements(overlay);
    overlay.setTools(tools);
}

void ComposeOverlay(const MeasurementList& list, const OverlayScene& scene) {
    RasterSurface& overlay = scene.overlay;
    prepareOverlayCanvas(overlay, scene.settings);
    if (!scene.overlayHoldsTrace) overlay.draw(0, 0, scene.trace);
    drawUnderMeasurements(overlay, scene);
    const int completed = completedCount(list);
    // All lines first, then all numbers, so that no line crosses a number.
    drawAllMeasurementLines(overlay, list, completed, scene.traceHeight);
    for (int i = 0; i < completed; ++i) drawMeasurementNumber(overlay, list.entries[i], scene.traceHeight, scene.intervalLabel);
    overlay.setBrushColour(Colour::Black);
    overlay.setBrushStyle(BrushStyle::Clear);
}

void ShowOverlay(const OverlayScene& scene) { scene.traceBox.draw(0, 0, scene.overlay); }

void PresentOverlay(const MeasurementList& list, const OverlayScene& scene) {
    ComposeOverlay(list, scene);
    ShowOverlay(scene);
}

}  // namespace velundia
