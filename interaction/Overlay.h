#pragma once

#include "interaction/Measurement.h"
#include "interaction/MeasurementReadings.h"
#include "view/Canvas.h"
#include "view/RasterSurface.h"
#include "view/ViewSettings.h"

#include <functional>

namespace velundia {

// The overlay's colours by their use.
constexpr Colour OverlayBlue = Colour::Blue;        // measurements
constexpr Colour OverlayRed = Colour::Red;          // rubber band, the dragged measurement
constexpr Colour OverlayMagenta = Colour::Magenta;  // the measurement under the pointer
constexpr Colour OverlayGrey = Colour::Grey;        // number background
constexpr Colour OverlayWhite = Colour::White;      // numbers

// What the overlay and the divider draw on, for the length of one call; nothing of it is kept.
// The window passes its trace-box picture (PaintBox1's canvas, which PaintBox1 owns) as both
// overlay and traceBox, so that presenting copies nothing; velundia-cli passes two pictures.
struct OverlayScene {
    RasterSurface& overlay;        // OverlaySurface, the trace box's size
    const RasterSurface& trace;    // TraceSurface
    Canvas& traceBox;              // the picture the trace box shows
    int traceWidth;                // W
    int traceHeight;               // H
    const ViewSettings& settings;
    IntervalLabel intervalLabel{};  // how the numbers read: samples unless the user asks for ms
    bool overlayHoldsTrace = false;  // the traces were drawn straight onto the overlay: no copy
    // Drawn over the traces before the measurements, in every composition (the readings'
    // markers and ticks); none leaves the picture as the measurements alone make it.
    std::function<void(Canvas&)> underMeasurements{};
};

// Canvas set-up shared by every overlay composition: bold Arial 10 in white, grey brush
// (clear while numberBackClear), blue pen.
void prepareOverlayCanvas(Canvas& overlay, const ViewSettings& settings);
// Draws the two end lines and the bar of one measurement in the current pen colour.
void drawMeasurementLines(Canvas& overlay, const Measurement& m, int traceHeight);
// drawMeasurementLines for the first `completed` measurements of the list, in fewer passes.
void drawAllMeasurementLines(Canvas& overlay, const MeasurementList& list, int completed, int traceHeight);
// Writes a measurement's interval centred over its bar.
void drawMeasurementNumber(Canvas& overlay, const Measurement& m, int traceHeight, const IntervalLabel& label = {});

// The scene's underMeasurements, with the canvas's pen, brush and font put back afterwards.
void drawUnderMeasurements(Canvas& overlay, const OverlayScene& scene);
// TraceSurface plus every complete measurement into the OverlaySurface: all lines first, then
// all numbers (onto the overlay as it is when it holds the traces already). The trace box is
// left alone.
void ComposeOverlay(const MeasurementList& list, const OverlayScene& scene);
// The OverlaySurface onto the trace box (nothing to copy when the trace box shows it itself).
void ShowOverlay(const OverlayScene& scene);
// ComposeOverlay, then ShowOverlay.
void PresentOverlay(const MeasurementList& list, const OverlayScene& scene);

}  // namespace velundia
