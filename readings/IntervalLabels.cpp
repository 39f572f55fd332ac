#include "readings/IntervalLabels.h"

#include <algorithm>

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

std::string exportedMarkText(const std::string& text, bool typedTexts) {
    return typedTexts || isStandardLabel(text) ? text : std::string();
}

std::string cleanMarkText(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    const std::size_t first = out.find_first_not_of(' ');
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

}  // namespace velundia
