#pragma once

#include "view/Canvas.h"

#include <cstdint>

namespace velundia {

// Where a one-pixel line of the canvas lies on a surface of `scale` device pixels per logical
// pixel (logical pixel (x, y) covers device pixels [s x, s x + s) x [s y, s y + s)).
//
// The logical line from a up to, but not including, b keeps its major axis (x on ties) and is
// drawn as a device line of device-pixel steps whose every pixel is widened to `thickness` = s
// pixels towards +minor, so it is one logical pixel wide as at scale 1:
// - along the major axis the walk starts at the device pixel of a's logical pixel that comes
//   first in the direction of travel (s m for a step forwards, s m + s - 1 backwards) and runs
//   s |major delta| device pixels, up to, but not including, the first device pixel of b's
//   logical pixel in that direction;
// - along the minor axis the centre starts at s n and takes the nearest device row of the device
//   line of s times the logical deltas (halves away from the start), exactly as a scale-1 line;
//   the widened pixel [centre, centre + s) therefore starts and ends in a's and b's logical rows.
// At scale 1 this is the one-pixel line itself.
struct DeviceLine {
    // The centre walk in device pixels: from (x0, y0) up to, but not including, (x1, y1).
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool xMajor = true;  // thickness runs along y when true, along x otherwise
    int thickness = 1;
};

inline DeviceLine deviceLine(Point a, Point b, int scale) {
    const int64_t s = scale;
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    DeviceLine line;
    line.xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    line.thickness = scale;
    const int64_t backX = line.xMajor && dx < 0 ? s - 1 : 0;
    const int64_t backY = !line.xMajor && dy < 0 ? s - 1 : 0;
    line.x0 = s * a.x + backX;
    line.y0 = s * a.y + backY;
    line.x1 = line.x0 + s * dx;
    line.y1 = line.y0 + s * dy;
    return line;
}

}  // namespace velundia
