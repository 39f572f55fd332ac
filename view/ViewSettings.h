#pragma once

#include <cstdint>

namespace velundia {

// How a trace thicker than one pixel is drawn.
enum class BrushShape : int32_t {
    Square = 1,  // brushWidth one-pixel passes, each one pixel below the one before
    Round = 2,   // one pass with a pen brushWidth pixels wide
};

// The global display settings, held by the main window for the life of the process.
// Opening a file changes only amplitudeDivisor.
struct ViewSettings {
    int32_t sweepNumerator = 1;     // 1, 2, 4; samples per pixel = numerator / denominator
    int32_t sweepDenominator = 1;   // 1, 2, 4; one of the two is always 1
    int32_t amplitudeDivisor = 50;  // divides every sample on the twelve-lead sheet: 50, 215, 86
    int32_t brushWidth = 1;         // trace thickness in pixels, 1..5
    BrushShape brushShape = BrushShape::Square;
    bool clippingOn = false;        // deflections limited to +-clipWidth of the lead
    int32_t currentLead = 0;        // 0-based channel of the selected lead
    bool numberBackClear = true;    // divider numbers without background; false: on grey
};

}  // namespace velundia
