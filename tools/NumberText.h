#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace velundia::cli {

// The one reading of a whole number on velundia-cli's command line: the whole text, no sign for
// an unsigned type, no spaces, no locale; false for anything else or a value out of range.
template <class Number>
bool parseNumber(std::string_view text, Number& value, int base = 10) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    return ec == std::errc() && ptr == end;
}

}  // namespace velundia::cli
