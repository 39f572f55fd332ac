/*
 * Turns header text into 64-bit integers and integers into fixed-point decimal text; decimalValue
 * scans once and saturates at the int64 limits instead of overflowing.
 */
#include "recording/DecimalText.h"

#include <limits>

namespace velundia {

namespace {

bool isLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int64_t decimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isLeadingSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // Accumulated as a negative number so that the lowest value is reachable without overflow.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (saturated) continue;
        // Stops when value * 10 - digit would fall below lowest; integer division rounds these
        // negatives toward zero, which is the exact bound. Later digits are still consumed.
        if (value < (lowest + digit) / 10) {
            saturated = true;
            value = lowest;
        } else {
            value = value * 10 - digit;
        }
    }
    if (negative) return value;
    // An unsigned text of 9223372036854775808 or more reaches lowest, whose negation has no int64,
    // so it saturates to max.
    if (value == lowest) return std::numeric_limits<int64_t>::max();
    return -value;
}

std::string fixedPointText(int64_t scaled, int decimals) {
    int64_t scale = 1;
    for (int d = 0; d < decimals; ++d) scale *= 10;
    const int64_t magnitude = scaled < 0 ? -scaled : scaled;
    std::string text = (scaled < 0 ? "-" : "") + std::to_string(magnitude / scale);
    // Adding scale pads the remainder with leading zeros: 5 at 3 gives 1005, whose tail makes
    // 0.005.
    if (decimals > 0) text += "." + std::to_string(scale + magnitude % scale).substr(1);
    return text;
}

}  // namespace velundia
