#pragma once

#include <string>

namespace velundia {

// The recording's texts (names, lead names, dates) are Latin-1 bytes: each byte is the
// character of the same number. Every output that shows or writes them as Unicode text (the
// window, JSON, CSV, the printed page's text) decodes them here, so a byte reads the same
// everywhere; EDF+, which takes printable ASCII only, transliterates them (printableAscii).
inline std::string fileTextUtf8(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char ch : latin1) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

}  // namespace velundia
