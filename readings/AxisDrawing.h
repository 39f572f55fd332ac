#pragma once

#include "output/PrintReport.h"
#include "readings/TimeAxis.h"
#include "recording/Colour.h"
#include "recording/ExportHeader.h"
#include "view/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

constexpr Colour AxisColour = Colour{0xC0C0C0};  // silver: the time axis and the 1 mV bars

// Columns at the right end of a row whose trace the bars' labels keep clear of.
constexpr int ScaleLabelColumns = 80;

// A lead's scale bar: its display slot, the row centre the trace box keeps for the slot, the
// height of 1 mV on screen; on paper its height is worked out again from the calibration. low and
// high are the lead's lowest and highest value over the last ScaleLabelColumns columns (where
// its label goes), deflected as the lead is (gain divisor, clipping).
struct MillivoltBar {
    int slot = 0;
    int rowCentre = 0;  // trace-box pixels
    int pixels = 0;
    int32_t unitsPerMillivolt = 0;
    int gainDivisor = 1;
    int clipWidth = 0;
    int16_t low = 0;
    int16_t high = 0;
};

// What the time axis and the scale bars draw on one picture of the trace box.
struct AxisScene {
    AxisView view;        // the box's columns over the recording, for the ticks
    ExportHeader header;  // for their clock times
    std::vector<MillivoltBar> bars;
    int traceWidth = 0;
    int traceHeight = 0;
    double rowHeight = 0;  // trace-box pixels
    int globalGain = 25;
    bool moveMode = false;
    bool clipping = false;
    int brushRows = 1;  // rows a trace's stroke takes below its line (the square brush's passes)
};

// On the trace box: a tick and its two labels (seconds, clock time) at the bottom, above the
// ruler's ticks, labelled so that no two labels run together and none is cut at the right edge
// (one that would be stands left of its tick, or is left out where there is no room); and at the
// right end of every lead's row a scale bar going up from the row's centre that stays inside the
// row (1 mV, or 0.5, 0.2 or 0.1 mV when 1 mV does not fit; none when not even that), with its
// size beside it, clear of the trace where the row leaves room. The canvas's tools are put back.
void drawAxis(Canvas& canvas, const AxisScene& scene);

// The same on the printed page, in black: the columns and heights scaled as the page scales the
// trace box (a bar as the page deflects a sample), the rows and the labels' widths the page's own.
void drawAxisOnPage(Canvas& page, const AxisScene& scene, const PrintGeometry& g);

}  // namespace velundia
