#pragma once

#include <cstdint>

namespace velundia {

// One sample as the file stores it: 16 bits, two's complement, low byte first.
inline int16_t littleEndianSample(const unsigned char* p) {
    const int value = p[0] | (p[1] << 8);
    return static_cast<int16_t>(value >= 0x8000 ? value - 0x10000 : value);
}

}  // namespace velundia
