#pragma once

#include "output/PrintReport.h"
#include "readings/TimeAxis.h"
#include "recording/Colour.h"
#include "view/Canvas.h"

#include <string>
#include <vector>

namespace velundia {

constexpr Colour AxisColour = Colour{0xC0C0C0};  // silver: the time axis and the 1 mV bars

// A lead's 1 mV bar: its display slot, the row centre the trace box keeps for the slot, and the
// bar's height on screen; on paper its height is worked out again from the calibration.
struct MillivoltBar {
    int slot = 0;
    int rowCentre = 0;  // trace-box pixels
    int pixels = 0;
    int32_t unitsPerMillivolt = 0;
    int gainDivisor = 1;
};

// What the time axis and the scale bars draw on one picture of the trace box.
struct AxisScene {
    std::vector<AxisTick> ticks;
    std::vector<MillivoltBar> bars;
    int traceWidth = 0;
    int traceHeight = 0;
    int globalGain = 25;
    bool moveMode = false;
};

// On the trace box: a tick and its two labels (seconds, clock time) at the bottom, above the
// ruler's ticks, and a bar of 1 mV at the right end of every lead's row, going up from the row's
// centre, with "1 mV" beside it. The canvas's tools are put back.
void drawAxis(Canvas& canvas, const AxisScene& scene);

// The same on the printed page, in black: the columns and heights scaled as the page scales the
// trace box (a bar as the page deflects a sample).
void drawAxisOnPage(Canvas& page, const AxisScene& scene, const PrintGeometry& g);

}  // namespace velundia
