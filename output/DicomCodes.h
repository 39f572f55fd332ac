#pragma once

#include <array>
#include <string>
#include <vector>

namespace velundia {

// A coded concept as DICOM carries it: value, coding scheme, meaning.
struct DicomCode {
    std::string value;
    std::string scheme;
    std::string meaning;
};

// Where a channel's signal comes from: its source (an ECG lead, an intracardiac site, or the
// unspecified lead when the name names neither) and what qualifies it (distal or proximal
// electrode, a bipolar pair, the His bundle electrogram, the ablation catheter).
struct ChannelSourceCodes {
    DicomCode source;
    std::vector<DicomCode> modifiers;
    bool named = false;  // false: the unspecified lead, the name only in the channel label
};

// The codes for a lead name: the twelve surface leads (I .. V6, any letter case) from the ECG
// lead codes; HRA, HIS, CS, RV, RVA, LA, LV, RA with an optional "d"/"p" or pole pair
// ("CS 9-10", "HRA12": a differential signal between the two electrodes) from the
// electrophysiology site codes; ABL as an unspecified lead
// measured by the ablation (mapping) catheter; anything else as the unspecified lead.
ChannelSourceCodes channelSourceCodes(const std::string& leadName);

// The twelve standard leads in the order of a twelve-lead ECG: I, II, III, aVR, aVL, aVF, V1..V6.
const std::array<const char*, 12>& twelveLeadNames();
// Index 0..11 of name in twelveLeadNames() (letter case ignored, spaces trimmed); -1 otherwise.
int twelveLeadIndex(const std::string& name);

// The text without its leading and trailing spaces (the fixed-width fields pad with them).
std::string spaceTrimmed(const std::string& text);

// Units and de-identification codes.
DicomCode millivoltUnit();
DicomCode basicDeidentificationCode();

}  // namespace velundia
