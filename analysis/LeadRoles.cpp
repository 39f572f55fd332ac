/*
 * Picks a lead for each role from its name. Names are upper-cased and trimmed of spaces, their
 * leading letters name the catheter, and a " D" ending, a "1-2" or "1 2" pair, or "DIST" marks the
 * distal pair. Each finder scans the names in order and returns an index into them, or -1 when
 * nothing matches. findAtrialLead takes the His lead's index, so findHisLead runs before it.
 */
#include "analysis/LeadRoles.h"

#include <algorithm>
#include <cctype>

namespace velundia::analysis {

namespace {

// Only spaces are trimmed; a name made only of spaces gives an empty string.
std::string upperTrimmed(const std::string& name) {
    std::string s;
    for (char c : name) s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The catheter part of a lead's name: "HRA d" -> "HRA", "CS 9-10" -> "CS".
std::string catheterOf(const std::string& name) {
    const std::string s = upperTrimmed(name);
    std::size_t end = 0;
    while (end < s.size() && std::isalpha(static_cast<unsigned char>(s[end]))) ++end;
    return s.substr(0, end);
}

// Expects input that is already upper-case, as upperTrimmed gives.
bool isDistal(const std::string& upper) {
    return upper.size() >= 2 && (upper.compare(upper.size() - 2, 2, " D") == 0 || upper.find("1-2") != std::string::npos ||
                                 upper.find("1 2") != std::string::npos || upper.find("DIST") != std::string::npos);
}

}  // namespace

int findHisLead(const std::vector<std::string>& names) {
    int found = -1;
    for (int c = 0; c < static_cast<int>(names.size()); ++c) {
        const std::string s = upperTrimmed(names[static_cast<std::size_t>(c)]);
        if (catheterOf(s) != "HIS" && catheterOf(s) != "HBE") continue;
        // The first distal His pair wins at once; otherwise the first His lead is returned.
        if (isDistal(s)) return c;
        if (found < 0) found = c;
    }
    return found;
}

int findSurfaceLead(const std::vector<std::string>& names) {
    static const char* const Preferred[] = {"II", "I", "III", "AVF", "V1", "V2", "V3", "V4", "V5", "V6", "AVL", "AVR"};
    // "II", also written "LEAD II" or "ECG II".
    const auto surfaceName = [](const std::string& name) {
        std::string s = upperTrimmed(name);
        // The prefixes are stripped in turn, so "LEAD ECG II" also gives "II".
        for (const char* prefix : {"LEAD ", "ECG "})
            if (s.rfind(prefix, 0) == 0) s = upperTrimmed(s.substr(std::string(prefix).size()));
        return s;
    };
    // The preference order outweighs the order of the leads: "II" anywhere beats an earlier "I".
    // The match is exact, so "I" never matches "II".
    for (const char* wanted : Preferred)
        for (int c = 0; c < static_cast<int>(names.size()); ++c)
            if (surfaceName(names[static_cast<std::size_t>(c)]) == wanted) return c;
    return -1;
}

bool isVentricularLead(const std::string& name) {
    const std::string cath = catheterOf(name);
    return cath == "RV" || cath == "RVA" || cath == "RVOT" || cath == "LV";
}

int findVentricularLead(const std::vector<std::string>& names, const std::vector<int>& pacedLeads) {
    int found = -1;
    for (int c = 0; c < static_cast<int>(names.size()); ++c) {
        if (!isVentricularLead(names[static_cast<std::size_t>(c)])) continue;
        if (std::find(pacedLeads.begin(), pacedLeads.end(), c) != pacedLeads.end()) continue;
        if (found < 0) found = c;
        // The first non-paced ventricular lead is the fallback; a distal one returns at once.
        if (isDistal(upperTrimmed(names[static_cast<std::size_t>(c)]))) return c;
    }
    return found;
}

int findAtrialLead(const std::vector<std::string>& names, const std::vector<int>& pacedLeads, int hisLead) {
    std::vector<std::string> paced;
    for (int p : pacedLeads)
        if (p >= 0 && p < static_cast<int>(names.size())) paced.push_back(catheterOf(names[static_cast<std::size_t>(p)]));
    static const char* const Atrial[] = {"HRA", "RA", "RAA", "CS", "LA"};
    for (const char* wanted : Atrial) {
        // A paced lead excludes its whole catheter, so pacing from "HRA d" rules out every HRA
        // lead.
        if (std::find(paced.begin(), paced.end(), wanted) != paced.end()) continue;
        int found = -1;
        for (int c = 0; c < static_cast<int>(names.size()); ++c) {
            if (c == hisLead || catheterOf(names[static_cast<std::size_t>(c)]) != wanted) continue;
            // Any distal lead replaces the one found. For non-CS catheters the scan stops at the
            // first distal lead, while for CS it goes on, so the last distal CS lead is kept.
            if (found < 0 || isDistal(upperTrimmed(names[static_cast<std::size_t>(c)]))) found = c;
            if (wanted != std::string("CS") && isDistal(upperTrimmed(names[static_cast<std::size_t>(c)]))) break;
        }
        if (found >= 0) return found;
    }
    return -1;
}

}  // namespace velundia::analysis
