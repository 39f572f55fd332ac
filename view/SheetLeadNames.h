#pragma once

#include "recording/ChannelTable.h"
#include "view/ViewControls.h"

#include <array>
#include <string>

namespace velundia {

// The standard lead of each cell of the twelve-lead sheet, in the order channels 0..11 fill
// them: "I", "II", "III", "aVR", "aVL", "aVF", "V1" .. "V6".
const std::array<const char*, SheetLeads>& standardSheetLeads();

// A lead name as the file gives it, without trailing spaces and NULs.
std::string trimmedLeadName(const std::string& name);

// Whether channels 0..11 carry the standard leads of their cells, each name compared exactly
// after trimming. A file of fewer than twelve channels leaves cells without their lead.
bool sheetLeadsAreStandard(const ChannelTable& table, int channelCount);

// Cell by cell, the lead the sheet draws there: "I: HRA, II: His, ..., V6: -", where "-"
// stands for a cell beyond the file's channels.
std::string sheetCellLeads(const ChannelTable& table, int channelCount);

}  // namespace velundia
