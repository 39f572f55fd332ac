/*
 * Holds the standard interval labels and the rules for mark texts: which texts go into an export,
 * how typed text is cleaned to one trimmed line within MaxMarkText bytes, and which reason a text
 * is turned down for. The label list is built once and shared by the lookups.
 */
#include "readings/IntervalLabels.h"

#include "recording/OneLineText.h"

#include <algorithm>
#include <cstdio>

namespace velundia {

const std::vector<std::string>& intervalLabelNames() {
    static const std::vector<std::string> names = {"CL",  "AA", "VV",   "PA",   "AH",   "HV",
                                                   "QRS", "QT", "S1S2", "A2H2", "H1H2", "V1V2"};
    return names;
}

bool isStandardLabel(const std::string& label) {
    const std::vector<std::string>& names = intervalLabelNames();
    return std::find(names.begin(), names.end(), label) != names.end();
}

// Standard labels are always exported; other texts only when typedTexts is set, otherwise an empty
// string.
std::string exportedMarkText(const std::string& text, bool typedTexts) {
    return typedTexts || isStandardLabel(text) ? text : std::string();
}

std::string cleanMarkText(const std::string& text) {
    std::string out = oneLineUtf8(text);
    const std::size_t first = out.find_first_not_of(' ');
    // Empty or all-blank text becomes empty.
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > MaxMarkText) {
        std::size_t cut = MaxMarkText;
        // Never in the middle of a character: continuation bytes are 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
        while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    return out;
}

// Returns why a text cannot be kept as it stands, or an empty string when it can.
std::string markTextProblem(const std::string& text) {
    if (text.size() > MaxMarkText) return "is longer than " + std::to_string(MaxMarkText) + " bytes";
    const std::string oneLine = oneLineUtf8(text);
    // Any difference from its one-line form means a control, format or line-break character; the
    // first differing byte locates it.
    if (oneLine != text) {
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] == oneLine[k]) continue;
            // The first character that differs, as U+XXXX.
            const auto lead = static_cast<unsigned char>(text[k]);
            // The UTF-8 length is read from the lead byte's high bits.
            const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
            // Only the lead byte's payload bits are kept, then six bits come from each
            // continuation byte.
            char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
            for (std::size_t n = 1; n < length && k + n < text.size(); ++n)
                c = c << 6 | (static_cast<unsigned char>(text[k + n]) & 0x3F);
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            const bool lineBreak = c == '\t' || c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 ||
                                   c == 0x2028 || c == 0x2029;
            return std::string(lineBreak ? "holds a line break or tab ("
                                         : "holds an invisible control or format character (") +
                   code + ")";
        }
    }
    // Leading or trailing blanks are checked only after length and characters pass.
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return "begins or ends with a blank";
    return {};
}

}  // namespace velundia
