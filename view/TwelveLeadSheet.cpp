/*
 * Draws the twelve-lead sheet: a white fill, a grid of thin lines with thicker ones every large
 * square, then each sheet channel's trace and calibration pulse in black. Each lead's cell comes
 * from sheetCell. Its trace x advances one unit per SheetSamplesPerUnit samples, and its samples
 * and pulse height are divided by its calibration factor. Pen width and passes follow the brush
 * shape as on the trace surface.
 */
#include "view/TwelveLeadSheet.h"

#include "recording/Constants.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velundia {

namespace {

constexpr int SmallSquare = 8;   // sheet pixels between 2-pixel grid lines
constexpr int LargeSquare = 40;  // sheet pixels between 4-pixel grid lines

void drawGridLine(Canvas& sheet, int x0, int y0, int x1, int y1, int width) {
    sheet.setPenWidth(width);
    sheet.moveTo(x0, y0);
    sheet.lineTo(x1, y1);
}

}  // namespace

// Any position below 1, negatives included, gives 4, so the factor is never 0.
int calibrationFactor(int barPosition) {
    if (barPosition >= 2) return 1;
    return barPosition == 1 ? 2 : 4;
}

const char* calibrationCaption(int barPosition) {
    if (barPosition >= 2) return "x1";
    return barPosition == 1 ? "x1/2" : "x1/4";
}

// Example: lead 4 is column 1, row 1, which gives {480, 640}.
SheetCell sheetCell(int lead) { return {480 * (lead / 3), 400 * (lead % 3) + 240}; }

// Both divisions truncate in turn. Example: sample 1234, divisor 50, factor 2 gives 1234 / 50 =
// 24, then 24 / 2 = 12.
int sheetDeflection(int sample, int amplitudeDivisor, int factor) { return sample / amplitudeDivisor / factor; }

void RenderTwelveLeadSheet(Canvas& surface, const RenderInputs& in) {
    const Recording& recording = in.recording;
    const ViewSettings& settings = in.settings;
    const ViewControls& controls = in.controls;
    surface.setBrushColour(Colour::White);
    surface.setPenColour(SheetGridColour);
    surface.setPenWidth(1);
    surface.setBrushStyle(BrushStyle::Solid);
    surface.fillRect(0, 0, surface.width(), surface.height());

    // At multiples of LargeSquare both tests hold, and the 4-pixel line is drawn over the 2-pixel
    // one.
    for (int x = 0; x < SheetWidth; ++x) {
        if (x % SmallSquare == 0) drawGridLine(surface, x, 0, x, SheetHeight, 2);
        if (x % LargeSquare == 0) drawGridLine(surface, x, 0, x, SheetHeight, 4);
    }
    for (int y = 0; y < SheetHeight; ++y) {
        if (y % SmallSquare == 0) drawGridLine(surface, 0, y, SheetWidth, y, 2);
        if (y % LargeSquare == 0) drawGridLine(surface, 0, y, SheetWidth, y, 4);
    }

    surface.setPenColour(Colour::Black);
    const bool round = settings.brushShape == BrushShape::Round;
    const int passes = round ? 1 : std::max(1, settings.brushWidth);
    const int pos = controls.firstSample;
    // A zero divisor is read as 1, so sheetDeflection never divides by zero.
    const int divisor = settings.amplitudeDivisor != 0 ? settings.amplitudeDivisor : 1;
    // The sheet's window may reach past the store; each trace then ends at sample MaxSamples - 1.
    const int stored = pos >= 0 && pos < MaxSamples ? std::min(SheetWindow, MaxSamples - pos) : 0;
    std::vector<Point> trace(static_cast<std::size_t>(stored));
    if (round) surface.setPenWidth(settings.brushWidth);

    for (int n = 0; n < SheetLeads; ++n) {
        const int f = calibrationFactor(controls.calibrationSteps[static_cast<std::size_t>(n)]);
        const SheetCell cell = sheetCell(n);
        const int16_t* samples = recording.sampleMatrix.row(n) + (stored > 0 ? pos : 0);
        // Consecutive samples share an x, so samples 0 to 4 all fall on originX.
        for (int j = 0; j < stored; ++j)
            trace[static_cast<std::size_t>(j)] = {cell.originX + j / SheetSamplesPerUnit,
                                                  cell.baseline - sheetDeflection(samples[j], divisor, f)};
        // Example: factor 4 puts the pulse top 80 / 4 = 20 units above the baseline.
        const int top = cell.baseline - SheetPulseHeight / f;
        Point pulse[SheetPulse.size()];
        for (std::size_t i = 0; i < SheetPulse.size(); ++i)
            pulse[i] = {cell.originX + SheetPulse[i].x, SheetPulse[i].top ? top : cell.baseline};
        surface.setPenWidth(round ? settings.brushWidth : 1);
        // Square brush: pass i lies i pixels below the unshifted trace, the first one included.
        // All in the one colour, so each line's passes may come together.
        const int offset = round ? 0 : 1;
        for (Point& p : trace) p.y += offset;
        for (Point& p : pulse) p.y += offset;
        surface.squarePolyline(trace.data(), trace.size(), passes);
        surface.squarePolyline(pulse, SheetPulse.size(), passes);
    }
}

}  // namespace velundia
