/*
 * Prints a colour as 0x and its packed value in upper-case hex, zero-padded to six digits.
 */
#include "recording/Colour.h"

#include <cstdio>
#include <ostream>

namespace velundia {

std::ostream& operator<<(std::ostream& out, Colour c) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(c.packed()));
    return out << text;
}

}  // namespace velundia
