/*
 * Reads a DICOM waveform object through DCMTK. It loads only attribute values, then checks the SOP
 * class, walks the multiplex groups and picks the rate with the most readable channels. It keeps
 * the groups at that rate whose length and start match the largest one, and calibrates each
 * voltage channel. It builds a PresentedHeader, gathers annotations and calls present. readFrames
 * later pulls each kept group's bytes from the file and writes interleaved 16-bit frames.
 * DicomWaveform holds the loaded file, whose items and elements the groups point into; a group
 * whose channel count is set to 0 is skipped everywhere afterwards.
 */
#include "formats/DicomRecording.h"

#include "formats/Calibration.h"
#include "formats/PresentedHeader.h"
#include "recording/Constants.h"

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace velundia {

namespace {

// The waveform objects whose channels are voltages.
struct WaveformClass {
    const char* uid;
    const char* name;
};
// The SOP Class UID must equal one of these uids exactly; the matching name becomes the notes'
// format.
constexpr WaveformClass WaveformClasses[] = {
    {"1.2.840.10008.5.1.4.1.1.9.1.1", "DICOM 12-lead ECG"},
    {"1.2.840.10008.5.1.4.1.1.9.1.2", "DICOM General ECG"},
    {"1.2.840.10008.5.1.4.1.1.9.1.4", "DICOM General 32-bit ECG"},
    {"1.2.840.10008.5.1.4.1.1.9.3.1", "DICOM Basic Cardiac EP"},
};

// DICOM reads at most this much of a value at the open; the waveform data stays in the file.
constexpr Uint32 LoadedValueBytes = 4096;

// A missing attribute yields an empty string: the status is not checked and value starts empty.
std::string text(DcmItem& item, const DcmTagKey& tag) {
    OFString value;
    item.findAndGetOFStringArray(tag, value);
    return std::string(value.c_str());
}

// Takes the first item of the code sequence; empty when the sequence or its first item is absent.
std::string codeMeaning(DcmItem& item, const DcmTagKey& sequence, const DcmTagKey& field = DCM_CodeMeaning) {
    DcmItem* code = nullptr;
    if (item.findAndGetSequenceItem(sequence, code, 0).bad() || !code) return {};
    return text(*code, field);
}

// Absent or non-finite values give nothing, so callers supply defaults with value_or.
std::optional<double> decimal(DcmItem& item, const DcmTagKey& tag) {
    Float64 value = 0;
    if (item.findAndGetFloat64(tag, value).bad() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// UTF-8 (ISO_IR 192) as the Latin-1 bytes the store's texts are; characters beyond it as '?'.
std::string latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xe0) == 0xc0 && i + 1 < utf8.size()) {
            const unsigned code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3fu);
            out += code < 0x100 ? static_cast<char>(code) : '?';
        } else {
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xc0) == 0x80) ++i;
            out += '?';
        }
    }
    return out;
}

// The reasons the parts of the file were left out, for a refusal that leaves nothing.
std::string reasons(const std::vector<std::string>& leftOut) {
    // {"a", "b"} gives ": a; b"; an empty list gives "", so the refusal ends without a colon.
    std::string text;
    for (const std::string& line : leftOut) text += (text.empty() ? ": " : "; ") + line;
    return text;
}

// DICOM DA text to YYYY-MM-DD; empty unless its first eight characters are digits
// (find_first_not_of returns npos, above 8, when all are).
std::string isoDate(const std::string& da) {
    if (da.size() < 8 || da.find_first_not_of("0123456789") < 8) return {};
    return da.substr(0, 4) + "-" + da.substr(4, 2) + "-" + da.substr(6, 2);
}

}  // namespace

// The file loaded, its multiplex groups and the channels the store shows from them.
struct DicomWaveform {
    // A channel the store shows, taken from one of the chosen multiplex groups.
    struct ShownChannel {
        // Index into DicomWaveform::groups, which keeps every sequence item in order, left-out
        // ones included.
        std::size_t group = 0;
        int channel = 0;  // within its group
        std::string name;
        Calibration calibration;
        std::string lowPass, highPass;
    };
    struct Group {
        // Both pointers refer into the file held below, so they live as long as this struct.
        DcmItem* item = nullptr;
        DcmElement* data = nullptr;
        // Set to 0 for a group left out; describe's later passes, the annotation filter and
        // readFrames skip such groups.
        int channels = 0;
        int64_t samples = 0;
        // Sampling frequency in thousandths of a sample a second, set only for readable groups.
        int64_t milliRate = 0;
        double offsetMs = 0;  // Multiplex Group Time Offset: its start after the acquisition's
        int bytes = 2;        // per sample: 2 (SS) or 4 (SL)
        std::string label;
    };

    DcmFileFormat file;
    std::vector<Group> groups;
    std::vector<ShownChannel> shown;
    // Reused buffer for one group's bytes of a read stretch.
    std::vector<unsigned char> block;
    std::vector<int64_t> digital;
};

DicomRecording::DicomRecording(const std::string& path, const FileIdentity& expected)
    : PresentedRecording(path, expected), dicom_(std::make_unique<DicomWaveform>()) {
    if (!fileOpened()) return;
    // What DCMTK would log of a damaged file is in the refusal's reason.
    static std::once_flag quiet;
    // The log level is process-wide, so it is set once for every recording.
    std::call_once(quiet, [] { OFLog::configure(OFLogger::FATAL_LOG_LEVEL); });
    if (!dcmDataDict.isDictionaryLoaded()) {
        refuse("DCMTK's data dictionary could not be loaded (Debian installs it with libdcmtk17)");
        return;
    }
    // Values longer than LoadedValueBytes stay unloaded, which is why readFrames fetches waveform
    // data with getPartialValue; EXS_Unknown lets DCMTK detect the transfer syntax.
    const OFCondition loaded = dicom_->file.loadFile(path.c_str(), EXS_Unknown, EGL_noChange, LoadedValueBytes);
    if (loaded.bad()) {
        refuse(std::string("not read as DICOM: ") + loaded.text());
        return;
    }
    describe();
}

DicomRecording::~DicomRecording() = default;

void DicomRecording::describe() {
    DcmDataset& data = *dicom_->file.getDataset();
    const std::string sopClass = text(data, DCM_SOPClassUID);
    const auto known = std::find_if(std::begin(WaveformClasses), std::end(WaveformClasses),
                                    [&](const WaveformClass& c) { return sopClass == c.uid; });
    if (known == std::end(WaveformClasses)) {
        refuse("it is no DICOM waveform this program shows (SOP class " + (sopClass.empty() ? "none" : sopClass) +
               "; it reads Basic Cardiac EP, 12-lead ECG, General ECG and General 32-bit ECG)");
        return;
    }
    notes_.format = known->name;
    // Texts read through fileText are converted to Latin-1 only for UTF-8 files; dates, times and
    // codes use text directly.
    const bool utf8 = text(data, DCM_SpecificCharacterSet).find("ISO_IR 192") != std::string::npos;
    auto fileText = [&](DcmItem& item, const DcmTagKey& tag) {
        const std::string t = text(item, tag);
        return utf8 ? latin1(t) : t;
    };

    // The multiplex groups.
    DcmSequenceOfItems* sequence = nullptr;
    if (data.findAndGetSequence(DCM_WaveformSequence, sequence).bad() || !sequence || sequence->card() == 0) {
        refuse("it holds no waveform (no Waveform Sequence)");
        return;
    }
    // Rate in thousandths -> channels of readable groups at that rate.
    std::map<int64_t, int> channelsAtRate;
    for (unsigned long g = 0; g < sequence->card(); ++g) {
        DicomWaveform::Group group;
        group.item = sequence->getItem(g);
        Uint16 channels = 0, bits = 0;
        Uint32 samples = 0;
        const std::string interpretation = text(*group.item, DCM_WaveformSampleInterpretation);
        const std::optional<double> rate = decimal(*group.item, DCM_SamplingFrequency);
        group.item->findAndGetUint16(DCM_NumberOfWaveformChannels, channels);
        group.item->findAndGetUint32(DCM_NumberOfWaveformSamples, samples);
        group.item->findAndGetUint16(DCM_WaveformBitsAllocated, bits);
        group.item->findAndGetElement(DCM_WaveformData, group.data);
        group.offsetMs = decimal(*group.item, DCM_MultiplexGroupTimeOffset).value_or(0.0);
        group.label = text(*group.item, DCM_MultiplexGroupLabel);
        group.label =
            "multiplex group " + std::to_string(g + 1) + (group.label.empty() ? "" : " (" + group.label + ")");
        group.channels = channels;
        group.samples = samples;
        group.bytes = bits / 8;
        std::string problem;
        // The rate must be whole thousandths: 500.0 becomes 500000, but 250.0005 gives 250000.5
        // and is refused.
        if (!rate || *rate <= 0 || std::fabs(*rate * 1000 - std::nearbyint(*rate * 1000)) > 1e-6)
            problem = "its sampling frequency is not a rate in thousandths of a sample a second";
        else if (!((interpretation == "SS" && bits == 16) || (interpretation == "SL" && bits == 32)))
            problem = "its samples are " + interpretation + " in " + std::to_string(bits) +
                      " bits; signed 16 or 32 bits are read";
        else if (!group.data)
            problem = "it holds no waveform data";
        else if (uint64_t{group.data->getLength()} <
                 uint64_t{channels} * static_cast<uint64_t>(samples) * static_cast<uint64_t>(group.bytes))
            problem = "its waveform data is shorter than its channels and samples state";
        // Checked last, so an empty group is always reported as holding no samples.
        if (channels == 0 || samples == 0) problem = "it holds no samples";
        if (!problem.empty()) {
            notes_.leftOut.push_back(group.label + ": " + problem);
            group.channels = 0;
        } else {
            group.milliRate = static_cast<int64_t>(std::llround(*rate * 1000));
            channelsAtRate[group.milliRate] += group.channels;
        }
        // Every group is kept, even left out, so indexes match sequence positions for labels,
        // ShownChannel::group and annotation references.
        dicom_->groups.push_back(group);
    }
    if (channelsAtRate.empty()) {
        refuse("none of its multiplex groups can be read" + reasons(notes_.leftOut));
        return;
    }
    // The map runs in ascending rate and a rate replaces only a strictly larger count, so ties go
    // to the lowest rate.
    int64_t milliRate = channelsAtRate.begin()->first;
    for (const auto& [rate, count] : channelsAtRate)
        if (count > channelsAtRate[milliRate]) milliRate = rate;
    // The groups at that rate of the largest one's length and start; any other is named as left out.
    int64_t samples = 0;
    double offsetMs = 0;
    int most = 0;
    // The first group with the most channels at that rate wins ties; its length and offset define
    // the leads shown.
    for (const DicomWaveform::Group& g : dicom_->groups)
        if (g.channels > most && g.milliRate == milliRate) most = g.channels, samples = g.samples, offsetMs = g.offsetMs;
    const std::optional<std::string> rateText = samplingText(milliRate);
    if (!rateText) {
        refuse("its sampling rate " + std::to_string(milliRate / 1000.0) + "/s cannot be stated");
        return;
    }

    for (std::size_t g = 0; g < dicom_->groups.size(); ++g) {
        DicomWaveform::Group& group = dicom_->groups[g];
        if (group.channels == 0) continue;
        // Same rate and length but another start: joining it would misalign the leads in time.
        if (group.milliRate == milliRate && group.samples == samples && group.offsetMs != offsetMs) {
            notes_.leftOut.push_back(group.label + ": it starts " + std::to_string(group.offsetMs) +
                                     " ms after the acquisition, the leads shown " + std::to_string(offsetMs) + " ms");
            group.channels = 0;
            continue;
        }
        if (group.milliRate != milliRate || group.samples != samples) {
            notes_.leftOut.push_back(group.label + ": " + std::to_string(group.channels) +
                                     (group.channels == 1 ? " channel of " : " channels of ") +
                                     std::to_string(group.samples) + " samples at " +
                                     samplingText(group.milliRate).value_or("?") + "/s, not the " +
                                     std::to_string(samples) + " at " + *rateText + "/s of the leads shown");
            group.channels = 0;
            continue;
        }
        DcmSequenceOfItems* definitions = nullptr;
        group.item->findAndGetSequence(DCM_ChannelDefinitionSequence, definitions);
        // The sample type's full range, so every possible value lies inside the calibration.
        const double digitalMax = group.bytes == 2 ? 32767.0 : 2147483647.0;
        for (int c = 0; c < group.channels; ++c) {
            // A channel without a definition item gets a sensitivity of 0 and is left out below,
            // so every channel that reaches the later dereferences of def has one.
            DcmItem* def = definitions && c < static_cast<int>(definitions->card()) ? definitions->getItem(c) : nullptr;
            std::string name = def ? fileText(*def, DCM_ChannelLabel) : std::string();
            if (def && name.empty()) name = latin1(codeMeaning(*def, DCM_ChannelSourceSequence));
            if (name.empty()) name = "Channel " + std::to_string(c + 1);
            const std::string where = group.label + ", " + name;
            const double sensitivity = def ? decimal(*def, DCM_ChannelSensitivity).value_or(0.0) : 0.0;
            const std::string unit = def ? codeMeaning(*def, DCM_ChannelSensitivityUnitsSequence, DCM_CodeValue) : "";
            const std::optional<double> perUnit = millivoltsPerUnit(unit);
            if (sensitivity == 0) {
                notes_.leftOut.push_back(where + ": no Channel Sensitivity, so no calibration");
                continue;
            }
            if (!perUnit) {
                notes_.leftOut.push_back(where + ": its unit \"" + unit + "\" is not a voltage");
                continue;
            }
            // The cap counts channels across all kept groups, in group then channel order.
            if (dicom_->shown.size() == static_cast<std::size_t>(MaxChannels)) {
                notes_.leftOut.push_back(where + ": only the first " + std::to_string(MaxChannels) +
                                         " leads are shown");
                continue;
            }
            const double correction = decimal(*def, DCM_ChannelSensitivityCorrectionFactor).value_or(1.0);
            const double baseline = decimal(*def, DCM_ChannelBaseline).value_or(0.0);
            // Sensitivity 2.5 in "uV" with correction 1 gives 0.0025 mV per digital step.
            const double mvPerDigital = sensitivity * correction * *perUnit;
            DicomWaveform::ShownChannel shown;
            shown.group = g;
            shown.channel = c;
            shown.name = name;
            // physical = (digital + baseline) x mvPerDigital, so rawAtZero is baseline x
            // mvPerDigital in raw units. At 0.0025 mV a 16-bit range spans about -81.92 to 81.92
            // mV. That gives "1mv" and 17.2 raw units a step, and the range exceeds 16 bits, so
            // mayClip is set and each value is checked when read.
            shown.calibration =
                calibrate((-digitalMax - 1 + baseline) * mvPerDigital, (digitalMax + baseline) * mvPerDigital,
                          static_cast<int64_t>(-digitalMax - 1), static_cast<int64_t>(digitalMax));
            // The low frequency is where the high-pass lets through, the high one the low-pass's corner.
            shown.highPass = text(*def, DCM_FilterLowFrequency);
            shown.lowPass = text(*def, DCM_FilterHighFrequency);
            dicom_->shown.push_back(shown);
        }
    }
    if (dicom_->shown.empty()) {
        refuse("none of its channels is a calibrated voltage" + reasons(notes_.leftOut));
        return;
    }

    PresentedHeader header;
    header.format = notes_.format;
    std::string name = fileText(data, DCM_PatientName);
    // Each call returns the text before the next caret and keeps the rest; once no caret remains
    // the rest empties. "A^B" gives last "A", first "B", middle "".
    auto part = [&name]() {
        const auto at = name.find('^');
        std::string first = name.substr(0, at);
        name = at == std::string::npos ? std::string() : name.substr(at + 1);
        return first;
    };
    header.lastName = part();
    header.firstName = part();
    header.middleName = part();
    header.hospitalId = fileText(data, DCM_PatientID);
    header.birthDate = isoDate(text(data, DCM_PatientBirthDate));
    header.studyNumber = fileText(data, DCM_StudyID);
    header.studyId = fileText(data, DCM_StudyDescription);
    header.protocolId = fileText(data, DCM_ProtocolName);
    // The clock: the acquisition's date and time, else the content's.
    std::string when = text(data, DCM_AcquisitionDateTime);
    if (when.size() < 14) when = text(data, DCM_ContentDate) + text(data, DCM_ContentTime);
    // Needs the first 14 characters as digits, YYYYMMDDHHMMSS; otherwise the start fields are left
    // unset.
    if (when.size() >= 14 && when.find_first_not_of("0123456789") >= 14) {
        header.startYear = std::atoi(when.substr(0, 4).c_str());
        header.startMonth = std::atoi(when.substr(4, 2).c_str());
        header.startDay = std::atoi(when.substr(6, 2).c_str());
        // Seconds since midnight: 13:05:09 gives 13 x 3600 + 5 x 60 + 9 = 47109.
        header.startSeconds = std::atoi(when.substr(8, 2).c_str()) * 3600 + std::atoi(when.substr(10, 2).c_str()) * 60 +
                              std::atoi(when.substr(12, 2).c_str());
        // strtod reads ".25" as 0.25; a fraction of zero is not noted.
        if (when.size() > 15 && when[14] == '.' && std::strtod(when.substr(14).c_str(), nullptr) != 0)
            notes_.leftOut.push_back("the acquisition time's fraction of a second (" + when.substr(14) +
                                     ") is not in the clock shown");
    }
    if (offsetMs != 0)
        notes_.leftOut.push_back("the leads start " + std::to_string(offsetMs) +
                                 " ms after the acquisition time; the clock shown is the acquisition's");
    header.frames = samples;
    header.milliRate = milliRate;
    for (const DicomWaveform::ShownChannel& s : dicom_->shown)
        header.channels.push_back({s.name, s.calibration.gain, *rateText, s.lowPass, s.highPass});
    // Fields the layout could not take from the file and the texts it cut are carried into the
    // notes.
    const PresentedLayout layout = presentedLayout(header);
    notes_.fieldsNotInFile = layout.fieldsNotInFile;
    notes_.leftOut.insert(notes_.leftOut.end(), layout.cut.begin(), layout.cut.end());

    // Annotations at sample positions (1 = the first) of the groups shown.
    DcmSequenceOfItems* notes = nullptr;
    if (data.findAndGetSequence(DCM_WaveformAnnotationSequence, notes).good() && notes) {
        for (unsigned long i = 0; i < notes->card(); ++i) {
            DcmItem& note = *notes->getItem(i);
            Uint16 groupNumber = 0;
            // The first referenced value is taken as a multiplex group number; notes on an
            // out-of-range or left-out group are dropped. Notes without it, or with 0, are kept.
            if (note.findAndGetUint16(DCM_ReferencedWaveformChannels, groupNumber, 0).good() && groupNumber >= 1 &&
                (groupNumber > dicom_->groups.size() || dicom_->groups[groupNumber - 1u].channels == 0))
                continue;
            Uint32 start = 0, end = 0;
            // Positions count from 1: positions 100 and 150 give frame 99 and length 50; a second
            // position not past the start gives no length.
            if (note.findAndGetUint32(DCM_ReferencedSamplePositions, start, 0).bad() || start == 0) continue;
            ForeignAnnotation a;
            a.frame = int64_t{start} - 1;
            if (note.findAndGetUint32(DCM_ReferencedSamplePositions, end, 1).good() && end > start)
                a.length = int64_t{end} - start;
            a.text = text(note, DCM_UnformattedTextValue);
            // Without unformatted text the concept name's code meaning is used.
            if (a.text.empty()) a.text = codeMeaning(note, DCM_ConceptNameCodeSequence);
            notes_.annotations.push_back(a);
        }
    }
    present(layout.bytes, static_cast<int>(dicom_->shown.size()), samples);
}

// For each kept group it fetches bytes from..to of its waveform data at from x frameBytes. With 12
// channels of SS, frameBytes is 24 and from 100 starts at byte 2400. Each value goes to frames[k x
// channels + c], c being the channel's index in shown. It stops at the first failure; frames
// already written stay.
bool DicomRecording::readFrames(int64_t from, int64_t to, int16_t* frames, std::string& error) {
    DicomWaveform& d = *dicom_;
    const std::size_t channels = d.shown.size();
    const auto count = static_cast<std::size_t>(to - from);
    for (std::size_t g = 0; g < d.groups.size(); ++g) {
        DicomWaveform::Group& group = d.groups[g];
        if (group.channels == 0) continue;
        const auto frameBytes = static_cast<std::size_t>(group.channels * group.bytes);
        d.block.resize(count * frameBytes);
        const OFCondition got = group.data->getPartialValue(d.block.data(), static_cast<Uint32>(from * frameBytes),
                                                            static_cast<Uint32>(count * frameBytes));
        if (got.bad()) {
            error = "DCMTK could not read the waveform data of " + group.label + ": " + got.text();
            return false;
        }
        for (std::size_t c = 0; c < channels; ++c) {
            const DicomWaveform::ShownChannel& s = d.shown[c];
            // Only the shown channels of this group are taken from its block; a group's other
            // channels are skipped.
            if (s.group != g) continue;
            for (std::size_t k = 0; k < count; ++k) {
                const unsigned char* p =
                    d.block.data() + k * frameBytes + static_cast<std::size_t>(s.channel * group.bytes);
                int64_t value = 0;
                if (group.bytes == 2) {
                    int16_t v;
                    // memcpy reads the sample without an aligned access, in the host's byte order.
                    std::memcpy(&v, p, 2);
                    value = v;
                } else {
                    int32_t v;
                    std::memcpy(&v, p, 4);
                    value = v;
                }
                // Fails only when the calibrated value rounds outside 16 bits, so the error
                // reports the value in mV and the gain.
                if (!s.calibration.raw(value, frames[k * channels + c])) {
                    error = "the value of " + s.name + " at frame " + std::to_string(from + static_cast<int64_t>(k)) +
                            " is " + std::to_string(s.calibration.millivolts(value)) +
                            " mV, more than the 16-bit store holds at " + s.calibration.gain +
                            " (it is not shown clipped)";
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace velundia
