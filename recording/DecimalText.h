#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velundia {

// The header's decimal conversion: skip leading white space, one optional '+' or '-',
// then the digits up to the first non-digit; no digit gives 0. "  12 ", "0012" and
// "12ab" all give 12. Values too large for 64 bits saturate instead of overflowing.
// Written by hand on purpose: strtoll's idea of white space follows the process's locale,
// stoll throws where a header field must simply read 0, and from_chars takes neither the
// leading blanks nor a '+'. A file must read the same on every desktop.
int64_t decimalValue(std::string_view text);

// A number given in units of 10^-decimals as decimal text with that many decimals ("-0.500" for
// -500 at 3). Every seconds, milliseconds and beats text of the program is written by it.
std::string fixedPointText(int64_t scaled, int decimals);

}  // namespace velundia
