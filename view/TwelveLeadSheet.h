#pragma once

#include "recording/Recording.h"
#include "view/Canvas.h"
#include "view/RenderInputs.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

#include <array>

namespace velundia {

// The sheet's geometry, in sheet units (screen pixels of the sheet; the printed sheet scales
// them to the page).
constexpr int SheetWidth = 1920;
constexpr int SheetHeight = 1280;
constexpr int SheetWindow = 2200;         // samples per lead on the sheet
constexpr int SheetSamplesPerUnit = 5;    // samples drawn per sheet unit along a trace
constexpr int SheetPulseHeight = 80;      // height of a calibration pulse at "x1"
constexpr Colour SheetGridColour = 0xFF88FF;

// The corners of a lead's calibration pulse, left to right: x from the cell's origin, and
// whether the corner stands on the baseline or at the pulse's top (baseline - height / factor).
struct PulseCorner {
    int x;
    bool top;
};
constexpr std::array<PulseCorner, 6> SheetPulse = {
    {{440, false}, {450, false}, {450, true}, {470, true}, {470, false}, {480, false}}};

// Calibration factor of a scale bar position: 2 gives 1, 1 gives 2, 0 gives 4.
int calibrationFactor(int barPosition);
// Caption of the factor label: "x1", "x1/2", "x1/4".
const char* calibrationCaption(int barPosition);
// Lead n of the sheet: column n / 3, row n % 3.
struct SheetCell {
    int originX;   // 480 * column
    int baseline;  // 400 * row + 240
};
SheetCell sheetCell(int lead);
// Sheet pixels above the baseline: (s / amplitudeDivisor) / factor, truncating toward zero.
int sheetDeflection(int sample, int amplitudeDivisor, int factor);

// The sheet branch of DrawTraces, after the surface has been filled black:
// pink grid on white, channels 0..11 in black with their calibration pulses.
void RenderTwelveLeadSheet(Canvas& surface, const RenderInputs& in);

}  // namespace velundia
