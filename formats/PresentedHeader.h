#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// The most frames a lead the store's header can state (samplesPerChannel holds 8 digits).
constexpr int64_t MaxFileFrames = 99999999;

// One presented lead: what its channel record states.
struct PresentedChannel {
    std::string name;      // Latin-1
    std::string gain;      // "1mv" or "2mv"
    std::string sampling;  // samplingText of the rate
    std::string lowPass, highPass;
};

// What a foreign file states of its patient, study and clock, in the store's terms (Latin-1
// texts; an empty text is not in the file).
struct PresentedHeader {
    std::string format;
    std::string hospitalId, firstName, middleName, lastName, birthDate, studyNumber, studyId, protocolId;
    int startYear = 0, startMonth = 0, startDay = 0;  // 0: no date
    int startSeconds = -1;                            // seconds after midnight; -1: no time
    int64_t frames = 0;
    int64_t milliRate = 0;
    std::vector<PresentedChannel> channels;
};

// The header and channel records laid out as an export file's (frames follow the records),
// and the HEADER rows the file does not state.
struct PresentedLayout {
    std::vector<unsigned char> bytes;
    std::vector<int> fieldsNotInFile;
    // Texts longer than their field, whole: "lead name \"...\" is cut to 16 characters".
    std::vector<std::string> cut;
};
PresentedLayout presentedLayout(const PresentedHeader& header);

// "HP:0.05Hz LP:100Hz" (EDF+ prefiltering) as the record's high-pass and low-pass texts.
void readPrefilter(const std::string& prefilter, PresentedChannel& channel);

}  // namespace velundia
