#pragma once

#include <string>

namespace velundia {

// A text of the file as it is drawn beside a trace or on a page: on one line, whatever bytes it
// holds. Control characters (a newline, a tab, a carriage return, DEL) become spaces; every other
// byte stays, so a plain name draws exactly as before.
inline std::string oneLineText(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return text;
}

}  // namespace velundia
