/*
 * Lays out a foreign file's header and channel records in the export file's layout, starting from
 * ExportFileBuilder::standard and filling each field with the foreign file's text. Every text is
 * fitted to its field width. A text that is changed by fitting is recorded whole in layout.cut,
 * and a field whose fitted value is empty is recorded in fieldsNotInFile. The rows describing the
 * layout itself are recorded there as well. Lead colours come from each name's prefix.
 * readPrefilter turns an EDF+ prefiltering text into the high-pass and low-pass texts.
 */
#include "formats/PresentedHeader.h"

#include "formats/Calibration.h"
#include "recording/ExportFileBuilder.h"
#include "recording/ExportHeader.h"

#include <cctype>
#include <cstring>

namespace velundia {

namespace {

// The colours of the leads by their names, for files that name none: the surface limb leads
// white, the chest leads green, the catheters by site (high right atrium yellow, His bundle
// cyan, coronary sinus green-cyan, right ventricle magenta); anything else white.
struct NamedColour {
    const char* prefix;
    // When set, the prefix matches only if a digit follows it. "V1" is green, but "VENT" matches
    // no entry and is white.
    bool digitFollows;
    const char* colour;
};
constexpr NamedColour LeadColours[] = {
    {"V", true, "GREEN"},       {"HRA", false, "YELLOW"}, {"HIS", false, "CYAN"},
    {"CS", false, "GREENCYAN"}, {"RV", false, "MAGENTA"},
};

// Entries are tried in order and the first match wins. The comparison is case-sensitive, so "v1"
// gets WHITE.
const char* leadColourName(const std::string& name) {
    for (const NamedColour& c : LeadColours) {
        const std::size_t n = std::strlen(c.prefix);
        if (name.compare(0, n, c.prefix) != 0) continue;
        if (c.digitFollows && !(name.size() > n && std::isdigit(static_cast<unsigned char>(name[n])))) continue;
        return c.colour;
    }
    return "WHITE";
}

// Pads values 0 to 9 with a leading zero: 7 becomes "07", while 12 stays "12".
std::string twoDigit(int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string clockText(int64_t seconds) {
    // Wraps past midnight: 90000 seconds becomes 3600, shown as "01:00:00".
    seconds %= 86400;
    return twoDigit(seconds / 3600) + ":" + twoDigit(seconds / 60 % 60) + ":" + twoDigit(seconds % 60);
}

}  // namespace

PresentedLayout presentedLayout(const PresentedHeader& in) {
    const auto channels = static_cast<int>(in.channels.size());
    // Laid out for no frames (the builder would hold them all), then stating the file's count:
    // the frames are made when read.
    ExportFileBuilder b = ExportFileBuilder::standard(channels, 0);
    b.samples.clear();
    ExportHeader& h = b.header;
    // The builder was made for zero frames, so the file's own count is written here, right-aligned
    // in the field's width.
    h.samplesPerChannel.assign(ExportFileBuilder::rightAligned(in.frames, h.samplesPerChannel.width));
    PresentedLayout layout;
    // A text is cut when fitting it to the field's width changes it, for example a 20-character
    // lead name in a 16-character field.
    auto keep = [&](const char* what, const std::string& text, std::size_t width) {
        const std::string value = fieldText(text, width);
        std::string whole = fieldText(text, text.size());
        if (value != whole)
            layout.cut.push_back(std::string(what) + " \"" + whole + "\" is cut to " + std::to_string(width) +
                                 " characters");
        return value;
    };
    auto put = [&](auto& field, int row, const std::string& text) {
        const std::string value = keep(headerFieldInfo()[static_cast<std::size_t>(row)].name, text, field.width);
        field.assign(value);
        if (value.empty()) layout.fieldsNotInFile.push_back(row);
    };
    // These rows have no counterpart in a foreign file and are given empty text.
    put(h.fileType, HeaderRow::FileType, "");
    put(h.versionNumber, HeaderRow::VersionNumber, "");
    put(h.hospitalId, HeaderRow::HospitalId, in.hospitalId);
    put(h.firstName, HeaderRow::FirstName, in.firstName);
    put(h.middleName, HeaderRow::MiddleName, in.middleName);
    put(h.lastName, HeaderRow::LastName, in.lastName);
    put(h.birthDate, HeaderRow::BirthDate, in.birthDate);
    put(h.studyNumber, HeaderRow::StudyNumber, in.studyNumber);
    put(h.studyId, HeaderRow::StudyId, in.studyId);
    put(h.protocolNumber, HeaderRow::ProtocolNumber, "");
    put(h.protocolId, HeaderRow::ProtocolId, in.protocolId);
    // A date needs all three parts above zero; with year 0, the study date is left empty.
    const bool dated = in.startYear > 0 && in.startMonth > 0 && in.startDay > 0;
    put(h.studyDate, HeaderRow::StudyDate,
        dated ? std::to_string(in.startYear) + "-" + twoDigit(in.startMonth) + "-" + twoDigit(in.startDay) : "");
    const bool timed = in.startSeconds >= 0;
    put(h.studyTime, HeaderRow::StudyTime, timed ? clockText(in.startSeconds) : "");
    put(h.exportStart, HeaderRow::ExportStart, timed ? clockText(in.startSeconds) : "");
    // The end is the start plus frames*1000/milliRate seconds, with the division truncated. For
    // example, 30000 frames at 500000 with a start of 3600 gives 3660, shown as "01:01:00".
    put(h.exportEnd, HeaderRow::ExportEnd,
        timed && in.milliRate > 0 ? clockText(in.startSeconds + in.frames * 1000 / in.milliRate) : "");
    // These rows describe the presented layout, not anything the foreign file states, so they are
    // always listed.
    for (const int row :
         {HeaderRow::ChannelHeaderOffset, HeaderRow::WaveformOffset, HeaderRow::SampleFormat, HeaderRow::MultiplexMode,
          HeaderRow::SamplesPerMuxBlock, HeaderRow::StampFlag, HeaderRow::ChannelInfoOffset})
        layout.fieldsNotInFile.push_back(row);
    for (int c = 0; c < channels; ++c) {
        const PresentedChannel& from = in.channels[static_cast<std::size_t>(c)];
        ChannelRecord& r = b.channels[static_cast<std::size_t>(c)];
        r.leadName.assign(keep("lead name", from.name, r.leadName.width));
        // Gain and sampling are assigned without keep, so cutting them is never reported.
        r.gain.assign(from.gain);
        r.lowPass.assign(keep("low-pass", from.lowPass, r.lowPass.width));
        r.highPass.assign(keep("high-pass", from.highPass, r.highPass.width));
        r.sampling.assign(from.sampling);
        r.scale.assign("");
        // The colour is chosen from the full name, not from the name as cut to its field.
        r.colourName.assign(leadColourName(from.name));
    }
    layout.bytes = b.bytes();
    return layout;
}

void readPrefilter(const std::string& prefilter, PresentedChannel& channel) {
    // Takes the text from just past the 3-character key up to the next space, or to the end, and
    // drops a trailing "Hz". "HP:0.05Hz LP:100Hz" gives "0.05" and "100", and a missing key gives
    // an empty text.
    auto value = [&](const char* key) {
        const auto at = prefilter.find(key);
        if (at == std::string::npos) return std::string();
        std::string text = prefilter.substr(at + 3, prefilter.find(' ', at) - at - 3);
        // The "Hz" is dropped only when something comes before it, so a bare "Hz" is kept.
        if (text.size() > 2 && text.compare(text.size() - 2, 2, "Hz") == 0) text.resize(text.size() - 2);
        return text;
    };
    channel.highPass = value("HP:");
    channel.lowPass = value("LP:");
}

}  // namespace velundia
