#pragma once

#include <QSize>

namespace velundia {

// The smallest size the user can drag the window to: the design size, but never more than the
// screen's available area (at 200 % a 1920 x 1080 screen offers 960 x 540 logical pixels, less
// than 800 x 550 needs). Sizes are those of the window's client area, as the design size is. An
// unknown screen (empty area) leaves the design size.
QSize minimumWindowSize(QSize design, QSize available);

}  // namespace velundia
