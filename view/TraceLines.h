#pragma once

#include "view/Canvas.h"
#include "view/TraceGeometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velundia {

// One shown lead of a redraw: its samples from the first one shown, how far they deflect, its
// row centre and its colour.
struct TraceLine {
    const int16_t* samples;
    LeadDeflection deflection;
    int y0;
    Colour colour;
};

// Whether a RasterSurface may be drawn in two bands of columns on two threads: where
// RasterSurface::bandsPay, or always (the pixels are the same either way).
enum class TraceBands { WhenTheyPay, Two };

// The canvas filled with its brush colour, then every lead's polyline through the first
// `vertices` points of the sweep rule, in the leads' order, each drawn `passes` times, every
// further pass one pixel lower (the square brush).
void drawTraceLines(Canvas& canvas, const std::vector<SweepPoint>& sweep, std::size_t vertices,
                    const std::vector<TraceLine>& lines, int passes, TraceBands bands = TraceBands::WhenTheyPay);

}  // namespace velundia
