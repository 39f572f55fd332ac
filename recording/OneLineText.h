#pragma once

#include <string>

namespace velundia {

// Whether a character would break a text's line or its order where it is drawn or copied: a
// control character (C0, DEL, C1, among them tab, line feed, carriage return and U+0085), the
// line and paragraph separators U+2028 and U+2029, and the format characters (bidirectional
// controls such as U+202E, zero-width characters such as U+200B and U+FEFF, the soft hyphen,
// invisible operators, tags). Such a character is never kept in a text a user types or a
// readings file holds, and is drawn as a space where it comes from a recording.
inline bool breaksOneLine(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    struct Range {
        char32_t first, last;
    };
    // The format characters (general category Cf) and the two separators.
    static constexpr Range Ranges[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const Range& r : Ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

// A text of the file as it is drawn beside a trace or in the window: on one line, whatever
// bytes it holds. The file's texts are Latin-1 bytes: the control characters (a newline, a
// tab, a carriage return, DEL, the C1 controls such as NEL 0x85) and the soft hyphen 0xAD
// become spaces; every other byte stays, so a plain name draws exactly as before.
inline std::string oneLineText(std::string text) {
    for (char& c : text)
        if (breaksOneLine(static_cast<unsigned char>(c))) c = ' ';
    return text;
}

// The same for a UTF-8 text (what the canvases draw): each character that breaksOneLine
// becomes one space. Bytes that are not UTF-8 stay as they are.
inline std::string oneLineUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t k = 0;
    while (k < text.size()) {
        const auto lead = static_cast<unsigned char>(text[k]);
        std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t n = 1; n < length; ++n) {
            if (k + n >= text.size() || (static_cast<unsigned char>(text[k + n]) & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            c = c << 6 | (static_cast<unsigned char>(text[k + n]) & 0x3F);
        }
        if (length == 0) {  // not UTF-8: the byte as it is
            out += text[k++];
            continue;
        }
        if (breaksOneLine(c))
            out += ' ';
        else
            out.append(text, k, length);
        k += length;
    }
    return out;
}

}  // namespace velundia
