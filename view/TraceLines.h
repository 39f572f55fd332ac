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

// The canvas filled with its brush colour, then every lead's polyline through the first
// `vertices` points of the sweep rule, in the leads' order, each drawn `passes` times, every
// further pass one pixel lower (the square brush). On a
// large RasterSurface, where RasterSurface::bandsPay, the points are worked out and the lines
// drawn on two threads, with the same pixels as one after the other.
void drawTraceLines(Canvas& canvas, const std::vector<SweepPoint>& sweep, std::size_t vertices,
                    const std::vector<TraceLine>& lines, int passes);

}  // namespace velundia
