#pragma once

#include "recording/Colour.h"

#include <QColor>
#include <QRgb>

namespace velundia {

// The one conversion between the program's colours (0x00BBGGRR) and Qt's.
inline QColor toQColor(Colour c) { return QColor(c.red(), c.green(), c.blue()); }
inline Colour fromQColor(const QColor& c) { return Colour::fromRgb(c.red(), c.green(), c.blue()); }

// The same for the pixels of a 32-bit image (0xFFRRGGBB); called per pixel, so done in bits.
inline QRgb toQRgb(Colour c) {
    const uint32_t p = c.packed();
    return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
inline Colour fromQRgb(QRgb p) { return Colour(((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16)); }

}  // namespace velundia
