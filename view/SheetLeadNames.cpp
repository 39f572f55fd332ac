/*
 * Checks a file's first twelve channel names against the standard twelve-lead labels and lists
 * which lead each sheet cell gets. Both read names through trimmedLeadName, so trailing padding
 * never causes a mismatch.
 */
#include "view/SheetLeadNames.h"

#include "recording/OneLineText.h"

namespace velundia {

const std::array<const char*, SheetLeads>& standardSheetLeads() {
    static const std::array<const char*, SheetLeads> names{"I",  "II", "III", "aVR", "aVL", "aVF",
                                                           "V1", "V2", "V3",  "V4",  "V5",  "V6"};
    return names;
}

std::string trimmedLeadName(const std::string& name) {
    // The two-character string holds a space and a NUL; a plain " \0" literal would stop at the
    // NUL. A name of only padding gives npos and so an empty string.
    const std::size_t end = name.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

bool sheetLeadsAreStandard(const ChannelTable& table, int channelCount) {
    if (channelCount < SheetLeads) return false;
    for (int n = 0; n < SheetLeads; ++n) {
        if (trimmedLeadName(table.leadName(n)) != standardSheetLeads()[static_cast<std::size_t>(n)]) return false;
    }
    return true;
}

std::string sheetCellLeads(const ChannelTable& table, int channelCount) {
    std::string text;
    for (int n = 0; n < SheetLeads; ++n) {
        if (n > 0) text += ", ";
        text += standardSheetLeads()[static_cast<std::size_t>(n)];
        text += ": ";
        text += n < channelCount ? oneLineText(trimmedLeadName(table.leadName(n))) : std::string("-");
    }
    return text;
}

}  // namespace velundia
