#pragma once

#include <string>
#include <vector>

namespace velundia {

// The names an interval of an EP study is read as, in the order the lists offer them: cycle
// length, atrial and ventricular intervals, the conduction intervals, the surface ECG's, and the
// pairs of a programmed stimulation.
const std::vector<std::string>& intervalLabelNames();

// Whether a label is one of those names, exactly as listed.
bool isStandardLabel(const std::string& label);

// A marker's text or an interval's label as an export carries it: as kept, or, when typed texts
// are not to leave (an anonymized export the user did not ask to keep them in), the standard
// names only and nothing for text the user typed.
std::string exportedMarkText(const std::string& text, bool typedTexts);

// The most a label or a marker's text keeps, in bytes of UTF-8.
constexpr std::size_t MaxMarkText = 80;

// A label or marker text as kept: tabs, line breaks and every other character that breaks a
// line or the order of a line (controls, U+2028/2029, bidirectional controls, zero-width and
// other format characters: breaksOneLine, recording/OneLineText.h) become spaces, since they
// would break the copied table's columns and lines or reorder a printed list; blanks at either
// end go, and a longer text is cut at a character boundary to MaxMarkText bytes. Text is UTF-8.
std::string cleanMarkText(const std::string& text);

// Why text is not one cleanMarkText keeps as it is, in words ("holds a line break or tab
// (U+2028)", "begins or ends with a blank", "is longer than 80 bytes"); empty when it is.
std::string markTextProblem(const std::string& text);

}  // namespace velundia
