#include "recording/OneLineText.h"

#include <gtest/gtest.h>

#include <string>

namespace velundia {
namespace {

// A recording's Latin-1 text is drawn on one line in its own order: tabs, line breaks, the C1
// controls (NEL 0x85 among them) and the soft hyphen become spaces; other bytes stay.
TEST(OneLineText, FileTextsKeepEveryByteButThoseThatBreakTheLine) {
    struct Case {
        std::string given, drawn;
    };
    const Case cases[] = {
        {"V1", "V1"},
        {"HIS\td", "HIS d"},
        {"A\r\nB", "A  B"},
        {"A\x85" "B", "A B"},
        {"A\x9B" "B\x7F", "A B "},
        {"A\xAD" "B", "A B"},
        {"\xE9t\xFC" "de \xA0", "\xE9t\xFC" "de \xA0"},  // accented letters and a no-break space stay
    };
    for (const Case& c : cases) EXPECT_EQ(oneLineText(c.given), c.drawn) << c.given;
}

// The canvases draw UTF-8: each character that breaks or reorders the line is one space.
TEST(OneLineText, DrawnTextsHaveNoBidirectionalControlsSeparatorsOrInvisibleCharacters) {
    struct Case {
        std::string given, drawn;
    };
    const Case cases[] = {
        {"0.200 s \xE2\x80\xAE" "exe.live", "0.200 s  exe.live"},  // U+202E right-to-left override
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xC2\x85" "d", "a b c d"},  // U+2028, U+2029, U+0085
        {"x\xE2\x80\x8B" "y\xE2\x80\x8D" "z\xEF\xBB\xBF", "x y z "},  // zero-width space, joiner, BOM
        {"\xE2\x81\xA6" "a\xE2\x81\xA9", " a "},  // isolates U+2066 .. U+2069
        {"\xF3\xA0\x80\x81" "tag", " tag"},  // U+E0001 language tag
        {"\xC3\xA9tude \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC", "\xC3\xA9tude \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC"},
        {"bad \xFF\xC3", "bad \xFF\xC3"},  // bytes that are no UTF-8 are left to the font as before
    };
    for (const Case& c : cases) EXPECT_EQ(oneLineUtf8(c.given), c.drawn) << c.given;
}

}  // namespace
}  // namespace velundia
