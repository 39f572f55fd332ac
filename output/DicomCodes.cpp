#include "output/DicomCodes.h"

#include <algorithm>
#include <cctype>

namespace velundia {

namespace {

const char* const Sct = "SCT";
const char* const Dcm = "DCM";
const char* const Mdc = "MDC";

constexpr std::array<const char*, 12> TwelveLeads = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                                     "V1", "V2", "V3",  "V4",  "V5",  "V6"};

// The ECG lead codes of the twelve leads, in the order above.
const DicomCode LeadCodes[12] = {
    {"2:1", Mdc, "Lead I"},
    {"2:2", Mdc, "Lead II"},
    {"2:61", Mdc, "Lead III"},
    {"2:62", Mdc, "aVR, augmented voltage, right"},
    {"2:63", Mdc, "aVL, augmented voltage, left"},
    {"2:64", Mdc, "aVF, augmented voltage, foot"},
    {"2:3", Mdc, "Lead V1"},
    {"2:4", Mdc, "Lead V2"},
    {"2:5", Mdc, "Lead V3"},
    {"2:6", Mdc, "Lead V4"},
    {"2:7", Mdc, "Lead V5"},
    {"2:8", Mdc, "Lead V6"},
};

const DicomCode UnspecifiedLead{"2:0", Mdc, "Unspecified lead"};
const DicomCode Distal{"46053002", Sct, "Distal"};
const DicomCode Proximal{"40415009", Sct, "Proximal"};
const DicomCode DifferentialSignal{"109006", Dcm, "Differential signal"};
const DicomCode HisBundleElectrogram{"109007", Dcm, "His bundle electrogram"};
const DicomCode MappingCatheter{"109012", Dcm, "Voltage measurement by mapping catheter"};

struct Site {
    const char* prefix;  // upper case; longer prefixes before the shorter ones they begin with
    DicomCode code;
};
// The electrophysiology sites lead names are known by. The ablation catheter has no site of
// its own: it is an unspecified lead, qualified as measured by the catheter.
const Site Sites[] = {
    {"HRA", {"128591008", Sct, "High right atrium"}},
    {"HIS", {"345000", Sct, "Atrioventricular bundle"}},
    {"RVA", {"128565007", Sct, "Apex of right ventricle"}},
    {"ABL", UnspecifiedLead},
    {"CS", {"90219004", Sct, "Coronary Sinus"}},
    {"RV", {"53085002", Sct, "Right ventricle"}},
    {"RA", {"73829009", Sct, "Right Atrium"}},
    {"LA", {"82471001", Sct, "Left atrium"}},
    {"LV", {"87878005", Sct, "Left Ventricle"}},
};

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The electrodes of a pair: "1-2", "9,10", "3 4", or the two numbers written together when the
// second follows the first ("12", "910").
bool polePair(const std::string& text, std::string& positive, std::string& negative) {
    for (const char separator : {'-', ',', ' ', '/'}) {
        const auto at = text.find(separator);
        if (at == std::string::npos) continue;
        positive = spaceTrimmed(text.substr(0, at));
        negative = spaceTrimmed(text.substr(at + 1));
        return allDigits(positive) && allDigits(negative);
    }
    for (std::size_t k = 1; k < text.size(); ++k) {
        positive = text.substr(0, k);
        negative = text.substr(k);
        if (allDigits(positive) && allDigits(negative) && std::stoi(negative) == std::stoi(positive) + 1) return true;
    }
    return false;
}

// An electrode of a catheter by its number. The coded terms have no electrode numbers, so they
// come from the program's own coding scheme (a "99" scheme is a local one).
DicomCode electrode(const std::string& number) {
    return {"E" + std::to_string(std::stoi(number)), "99VELUNDIA", "Electrode " + std::to_string(std::stoi(number))};
}

}  // namespace

std::string spaceTrimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const std::array<const char*, 12>& twelveLeadNames() { return TwelveLeads; }

int twelveLeadIndex(const std::string& name) {
    const std::string key = upper(spaceTrimmed(name));
    for (std::size_t i = 0; i < TwelveLeads.size(); ++i)
        if (key == upper(TwelveLeads[i])) return static_cast<int>(i);
    return -1;
}

ChannelSourceCodes channelSourceCodes(const std::string& leadName) {
    ChannelSourceCodes codes;
    codes.source = UnspecifiedLead;
    const int lead = twelveLeadIndex(leadName);
    if (lead >= 0) {
        codes.source = LeadCodes[lead];
        codes.named = true;
        return codes;
    }
    const std::string name = upper(spaceTrimmed(leadName));
    for (const Site& site : Sites) {
        const std::string prefix = site.prefix;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = spaceTrimmed(name.substr(prefix.size()));
        std::vector<DicomCode> modifiers;
        std::string positive, negative;
        if (rest == "D" || rest == "DIST")
            modifiers.push_back(Distal);
        else if (rest == "P" || rest == "PROX")
            modifiers.push_back(Proximal);
        else if (polePair(rest, positive, negative))
            modifiers.insert(modifiers.end(), {DifferentialSignal, electrode(positive), electrode(negative)});
        else if (!rest.empty())
            continue;  // "RVOT", "CSX": not this site
        if (prefix == "HIS") modifiers.push_back(HisBundleElectrogram);
        if (prefix == "ABL") modifiers.push_back(MappingCatheter);
        codes.source = site.code;
        codes.modifiers = modifiers;
        codes.named = prefix != "ABL";
        return codes;
    }
    return codes;
}

DicomCode millivoltUnit() { return {"mV", "UCUM", "millivolt"}; }
DicomCode basicDeidentificationCode() { return {"113100", Dcm, "Basic Application Confidentiality Profile"}; }

}  // namespace velundia
