#include "output/DicomExport.h"

#include "output/DicomCodes.h"
#include "output/DicomStream.h"
#include "output/EdfExport.h"
#include "output/ExportAnnotations.h"
#include "output/SafeOutput.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcvrobow.h>
#include <dcmtk/dcmdata/dcvrul.h>
#include <dcmtk/dcmdata/dcvrus.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <random>

namespace velundia {

namespace {

const char* const EpSopClass = "1.2.840.10008.5.1.4.1.1.9.3.1";
const char* const EcgSopClass = "1.2.840.10008.5.1.4.1.1.9.1.1";
// Names this program as the writer of the files' meta information (a fixed UUID-derived UID).
const char* const ImplementationUid = "2.25.292095990142223145096241812374188396933";
const char* const ImplementationName = "VELUNDIA";

constexpr int64_t LargestValueBytes = 0xFFFFFFFEll;

// ---- texts ----

// A field's text as a DICOM value: spaces trimmed, control bytes dropped, a backslash (the
// value separator) written as '/', and at most limit bytes. Other bytes stay: they are Latin-1.
std::string valueText(const std::string& raw, std::size_t limit, const char* alsoReplaced = "") {
    std::string text;
    for (char c : spaceTrimmed(raw)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) continue;
        if (c == '\\') c = '/';
        if (std::string(alsoReplaced).find(c) != std::string::npos) c = ' ';
        text += c;
    }
    return spaceTrimmed(text.substr(0, limit));
}

// A decimal string of at most 16 characters with the most significant digits that fit, in
// plain or exponent form ("0.05", "1.45348837209e-4").
std::string decimalString(double value) {
    auto written = [](const char* format, int precision, double v) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, format, precision, v);
        std::string text = buffer;
        const auto e = text.find('e');
        if (e == std::string::npos) return text;
        // "e-04" -> "e-4", "e+05" -> "e5"
        std::string exponent = text.substr(e + 2);
        while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
        return text.substr(0, e) + (text[e + 1] == '-' ? "e-" : "e") + exponent;
    };
    for (int digits = 15; digits > 1; --digits) {
        const std::string plain = written("%.*g", digits, value);
        if (plain.size() <= 16) return plain;
        const std::string exponent = written("%.*e", digits - 1, value);
        if (exponent.size() <= 16) return exponent;
    }
    return "0";
}

// A filter setting when the channel's text is a plain number ("0.05", "500"); else empty.
std::string filterValue(const std::string& raw) {
    const std::string text = spaceTrimmed(raw);
    int points = 0, digits = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (std::isdigit(static_cast<unsigned char>(c)))
            ++digits;
        else
            return {};
    }
    return digits > 0 && points <= 1 && text.size() <= 16 ? text : std::string();
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string dateValue(const ClockTime& t) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", t.year, t.month, t.day);
    return buffer;
}
std::string timeValue(const ClockTime& t) { return twoDigits(t.hour) + twoDigits(t.minute) + twoDigits(t.second); }
std::string fractionValue(const ClockTime& t) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, ".%06d", t.subsecond / 10);  // 100 ns -> microseconds
    return buffer;
}

// ---- DCMTK ----

// DCMTK's own messages would go to the terminal; the writers say what went wrong themselves.
bool dcmtkReady(std::string& error) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { OFLog::configure(OFLogger::FATAL_LOG_LEVEL); });
    if (dcmDataDict.isDictionaryLoaded()) return true;
    error = "DCMTK's data dictionary could not be loaded (Debian installs it with libdcmtk17)";
    return false;
}

struct Writer {
    DcmItem& item;
    bool ok = true;
    void text(const DcmTagKey& tag, const std::string& value) {
        ok = item.putAndInsertString(tag, value.c_str()).good() && ok;
    }
    void empty(const DcmTagKey& tag) { ok = item.insertEmptyElement(tag).good() && ok; }
    void us(const DcmTagKey& tag, Uint16 value) { ok = item.putAndInsertUint16(tag, value).good() && ok; }
    void ul(const DcmTagKey& tag, Uint32 value) { ok = item.putAndInsertUint32(tag, value).good() && ok; }
    DcmItem* newItem(const DcmTagKey& sequence) {
        DcmItem* added = nullptr;
        ok = item.findOrCreateSequenceItem(sequence, added, -2).good() && added && ok;
        return added;
    }
    void code(const DcmTagKey& sequence, const DicomCode& c) {
        if (DcmItem* entry = newItem(sequence)) {
            Writer w{*entry};
            w.text(DCM_CodeValue, c.value);
            w.text(DCM_CodingSchemeDesignator, c.scheme);
            w.text(DCM_CodeMeaning, c.meaning);
            ok = w.ok && ok;
        }
    }
};

std::string uidFromRandom(std::random_device& random) {
    // A version 4 UUID as one 128-bit number (four 32-bit limbs, most significant first),
    // written in decimal under 2.25.
    std::array<uint32_t, 4> limbs{};
    for (uint32_t& limb : limbs) limb = static_cast<uint32_t>(random());
    limbs[1] = (limbs[1] & 0xFFFF0FFFu) | 0x00004000u;  // version 4
    limbs[2] = (limbs[2] & 0x3FFFFFFFu) | 0x80000000u;  // the RFC 4122 variant
    std::string digits;
    while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0 || limbs[3] != 0) {
        uint64_t rest = 0;
        for (uint32_t& limb : limbs) {
            const uint64_t part = (rest << 32) | limb;
            limb = static_cast<uint32_t>(part / 10);
            rest = part % 10;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + rest));
    }
    return "2.25." + (digits.empty() ? std::string("0") : digits);
}

// The identities shared by the objects of one export, and each object's own.
struct SeriesIds {
    std::string study = newDicomUid();
    std::string series = newDicomUid();
    std::string synchronization = newDicomUid();
};

// What describes one object apart from its waveform.
struct ObjectPlan {
    const char* sopClass;
    const char* modality;
    int instance = 1;
    int64_t firstFrame = 0;  // the recording's frame the object begins with (its acquisition time)
};

// Patient, study, series, equipment, identification, acquisition context and SOP common.
bool describeObject(DcmDataset& data, const RecordingExport& job, const SeriesIds& ids, const ObjectPlan& plan) {
    const ExportHeader& h = job.header;
    Writer w{data};
    w.text(DCM_SpecificCharacterSet, "ISO_IR 100");
    w.text(DCM_SOPClassUID, plan.sopClass);
    w.text(DCM_SOPInstanceUID, newDicomUid());
    if (!job.anonymize) {
        // When the object was made: the one part of it that changes from run to run.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        ClockTime made;
        made.year = local.tm_year + 1900, made.month = local.tm_mon + 1, made.day = local.tm_mday;
        made.hour = local.tm_hour, made.minute = local.tm_min, made.second = local.tm_sec;
        w.text(DCM_InstanceCreationDate, dateValue(made));
        w.text(DCM_InstanceCreationTime, timeValue(made));
    }

    // Patient.
    if (job.anonymize) {
        w.empty(DCM_PatientName);
        w.empty(DCM_PatientID);
        w.empty(DCM_PatientBirthDate);
        w.text(DCM_PatientIdentityRemoved, "YES");
        w.text(DCM_DeidentificationMethod, "Basic Application Confidentiality Profile");
        w.code(DCM_DeidentificationMethodCodeSequence, basicDeidentificationCode());
        w.text(DCM_LongitudinalTemporalInformationModified, "REMOVED");
    } else {
        const char* notInName = "^=";
        std::string name = valueText(h.lastName.text(), 64, notInName) + "^" +
                           valueText(h.firstName.text(), 64, notInName) + "^" +
                           valueText(h.middleName.text(), 64, notInName);
        while (!name.empty() && name.back() == '^') name.pop_back();
        w.text(DCM_PatientName, name);
        w.text(DCM_PatientID, valueText(h.hospitalId.text(), 64));
        int y = 0, m = 0, d = 0;
        if (parseStudyDate(h.birthDate.text(), false, y, m, d) && y >= 1800 && y <= 9999) {
            ClockTime birth;
            birth.year = y, birth.month = m, birth.day = d;
            w.text(DCM_PatientBirthDate, dateValue(birth));
        } else {
            w.empty(DCM_PatientBirthDate);
        }
    }
    w.empty(DCM_PatientSex);

    // Study and series. Unknown or removed times start at 1 January 1985, 00:00, as the EDF+
    // export's do; the objects of a series keep their distances in time.
    const std::optional<ClockTime> study = job.anonymize ? std::nullopt : studyStart(h);
    // The clock time of the object's first frame, as every output states it (frameClockTime:
    // the header's export start on the study's day, the next day past midnight).
    std::optional<ClockTime> first;
    if (study) first = frameClockTime(h, plan.firstFrame, job.milliRate);
    const ClockTime acquired = first ? *first : clockAfter(ClockTime{}, plan.firstFrame, job.milliRate);
    w.text(DCM_StudyInstanceUID, ids.study);
    if (study) {
        w.text(DCM_StudyDate, dateValue(*study));
        w.text(DCM_StudyTime, timeValue(*study));
    } else {
        w.empty(DCM_StudyDate);
        w.empty(DCM_StudyTime);
    }
    w.empty(DCM_ReferringPhysicianName);
    w.empty(DCM_AccessionNumber);
    if (job.anonymize) {
        w.empty(DCM_StudyID);
    } else {
        w.text(DCM_StudyID, valueText(h.studyNumber.text(), 16));
        const std::string description = valueText(h.studyId.text(), 64);
        if (!description.empty()) w.text(DCM_StudyDescription, description);
        const std::string protocol = valueText(h.protocolId.text(), 64);
        if (!protocol.empty()) w.text(DCM_ProtocolName, protocol);
    }
    w.text(DCM_Modality, plan.modality);
    w.text(DCM_SeriesInstanceUID, ids.series);
    w.text(DCM_SeriesNumber, "1");
    w.text(DCM_Manufacturer, "VELUNDIA");

    // Synchronization: the channels of one object share one clock; none is set to another.
    w.text(DCM_SynchronizationFrameOfReferenceUID, ids.synchronization);
    w.text(DCM_SynchronizationTrigger, "NO TRIGGER");
    w.text(DCM_AcquisitionTimeSynchronized, "N");

    // Waveform identification.
    w.text(DCM_InstanceNumber, std::to_string(plan.instance));
    w.text(DCM_ContentDate, dateValue(acquired));
    w.text(DCM_ContentTime, timeValue(acquired));
    w.text(DCM_AcquisitionDateTime, dateValue(acquired) + timeValue(acquired) + fractionValue(acquired));
    w.empty(DCM_AcquisitionContextSequence);
    return w.ok;
}

// A channel's definition: label, source, sensitivity in mV, filters.
bool defineChannel(Writer& group, const ChannelRecord& channel, int number, bool ecgLeadsOnly) {
    DcmItem* item = group.newItem(DCM_ChannelDefinitionSequence);
    if (!item) return false;
    Writer w{*item};
    const std::string name = trimmedLeadName(channel);
    w.text(DCM_WaveformChannelNumber, std::to_string(number));
    const std::string label = valueText(name, 16);
    w.text(DCM_ChannelLabel, label.empty() ? "Channel " + std::to_string(number) : label);
    const ChannelSourceCodes codes = channelSourceCodes(name);
    w.code(DCM_ChannelSourceSequence, codes.source);
    if (!ecgLeadsOnly)
        for (const DicomCode& modifier : codes.modifiers) w.code(DCM_ChannelSourceModifiersSequence, modifier);
    w.text(DCM_ChannelSensitivity, decimalString(1.0 / rawUnitsPerMillivolt(channel)));
    w.code(DCM_ChannelSensitivityUnitsSequence, millivoltUnit());
    w.text(DCM_ChannelSensitivityCorrectionFactor, "1");
    w.text(DCM_ChannelBaseline, "0");
    w.text(DCM_ChannelTimeSkew, "0");
    w.us(DCM_WaveformBitsStored, 16);
    const std::string low = filterValue(channel.highPass.text());  // the high-pass lets through
    const std::string high = filterValue(channel.lowPass.text());  // what lies above its corner
    if (!low.empty()) w.text(DCM_FilterLowFrequency, low);
    if (!high.empty()) w.text(DCM_FilterHighFrequency, high);
    group.ok = w.ok && group.ok;
    return w.ok;
}

// The multiplex group's own attributes; the caller adds the data.
DcmItem* waveformGroup(DcmDataset& data, int channels, int64_t samples, int64_t milliRate, bool original,
                       const std::vector<const ChannelRecord*>& records, bool ecgLeadsOnly, bool& ok) {
    Writer d{data};
    DcmItem* group = d.newItem(DCM_WaveformSequence);
    ok = d.ok && group;
    if (!group) return nullptr;
    Writer w{*group};
    w.text(DCM_WaveformOriginality, original ? "ORIGINAL" : "DERIVED");
    w.us(DCM_NumberOfWaveformChannels, static_cast<Uint16>(channels));
    w.ul(DCM_NumberOfWaveformSamples, static_cast<Uint32>(samples));
    w.text(DCM_SamplingFrequency, rateText(milliRate));
    w.text(DCM_MultiplexGroupLabel, ecgLeadsOnly ? "RHYTHM" : "EP STUDY");
    for (int c = 0; c < channels; ++c) defineChannel(w, *records[static_cast<std::size_t>(c)], c + 1, ecgLeadsOnly);
    w.us(DCM_WaveformBitsAllocated, 16);
    w.text(DCM_WaveformSampleInterpretation, "SS");
    ok = w.ok;
    return group;
}

// Notes at their sample positions (1 = the object's first sample), over all channels.
bool annotate(DcmDataset& data, const std::vector<ExportAnnotation>& notes, int64_t first, int64_t samples,
              int64_t milliRate) {
    Writer w{data};
    for (const ExportAnnotation& note : notes) {
        if (note.sample < first || note.sample >= first + samples) continue;
        DcmItem* item = w.newItem(DCM_WaveformAnnotationSequence);
        if (!item) return false;
        Writer a{*item};
        a.text(DCM_UnformattedTextValue, valueText(note.text, 1024));
        const Uint16 allChannels[2] = {1, 0};  // group 1, channel 0: every channel of it
        a.ok = item->putAndInsertUint16Array(DCM_ReferencedWaveformChannels, allChannels, 2).good() && a.ok;
        const Uint32 start = static_cast<Uint32>(note.sample - first + 1);
        const bool segment = note.durationSamples > 0;
        const Uint32 end =
            static_cast<Uint32>(std::min(note.sample + note.durationSamples, first + samples - 1) - first + 1);
        a.text(DCM_TemporalRangeType, segment ? "SEGMENT" : "POINT");
        auto* positions = new DcmUnsignedLong(DcmTag(DCM_ReferencedSamplePositions, EVR_UL));
        const Uint32 values[2] = {start, end};
        a.ok =
            positions->putUint32Array(values, segment ? 2 : 1).good() && item->insert(positions, true).good() && a.ok;
        a.us(DCM_AnnotationGroupNumber, 1);
        w.ok = a.ok && w.ok;
    }
    (void)milliRate;
    return w.ok;
}

std::vector<ExportAnnotation> rateNotes(const RecordingExport& job, int64_t first) {
    std::vector<ExportAnnotation> notes;
    if (job.rateAssumed) notes.push_back({first, 0, "Sampling rate assumed: " + rateText(job.milliRate) + "/s"});
    return notes;
}

bool saveObject(DcmFileFormat& file, const std::string& path, std::string& error) {
    // DCMTK fills in the meta information; the writer named in it is this program.
    OFCondition saved = file.validateMetaInfo(EXS_LittleEndianExplicit);
    DcmMetaInfo* meta = file.getMetaInfo();
    if (saved.good()) saved = meta->putAndInsertString(DCM_ImplementationClassUID, ImplementationUid);
    if (saved.good()) saved = meta->putAndInsertString(DCM_ImplementationVersionName, ImplementationName);
    if (saved.good()) saved = meta->computeGroupLengthAndPadding(EGL_withGL, EPD_noChange, EXS_LittleEndianExplicit);
    if (saved.good())
        saved = file.saveFile(path.c_str(), EXS_LittleEndianExplicit, EET_ExplicitLength, EGL_recalcGL, EPD_noChange, 0,
                              0, EWM_dontUpdateMeta);
    if (saved.good()) return true;
    error = std::string("cannot write ") + path + ": " + saved.text() + " (the disk may be full)";
    return false;
}

// One EP object: frames [first, first + frames) of every channel.
bool writeEpObject(FrameSource& source, const RecordingExport& job, const SeriesIds& ids, int instance, int64_t first,
                   int64_t frames, const std::string& path, const ExportProgress& progress, std::string& error) {
    DcmFileFormat file;
    DcmDataset& data = *file.getDataset();
    bool ok = describeObject(data, job, ids, {EpSopClass, "EPS", instance, first});
    std::vector<const ChannelRecord*> records;
    for (const ChannelRecord& channel : job.channels) records.push_back(&channel);
    const int channels = source.channelCount();
    bool grouped = false;
    DcmItem* group = waveformGroup(data, channels, frames, job.milliRate, true, records, false, grouped);
    if (!ok || !grouped || !group) {
        error = "the DICOM object could not be made";
        return false;
    }
    auto bytes = std::make_shared<FrameBytes>(source, first, frames, progress, first - job.from, job.to - job.from);
    auto element = std::make_unique<DcmOtherByteOtherWord>(DcmTag(DCM_WaveformData, EVR_OW));
    if (element
            ->createValueFromTempFile(new FrameStreamFactory(bytes), static_cast<Uint32>(bytes->size()),
                                      EBO_LittleEndian)
            .bad() ||
        group->insert(element.get(), true).bad()) {
        error = "the DICOM object could not be made";
        return false;
    }
    element.release();  // the group owns it now
    std::vector<ExportAnnotation> notes = rateNotes(job, first);
    for (ExportAnnotation& note : annotationsWithin(job.annotations, first, first + frames))
        notes.push_back(std::move(note));
    if (!annotate(data, notes, first, frames, job.milliRate)) {
        error = "the DICOM object could not be made";
        return false;
    }
    const bool saved = saveObject(file, path, error);
    if (bytes->failed()) {
        error = bytes->error();
        return false;
    }
    return saved;
}

// Writes objects index..count-1 of a series, each under its temporary name; the renames come
// after every file is complete, the last file first. A failure anywhere leaves none of them.
bool writeSeriesFrom(std::size_t index, const std::vector<std::string>& paths, const std::string& recording,
                     bool replaceRecording,
                     const std::function<bool(std::size_t, const std::string&, std::string&)>& write,
                     std::string& error) {
    return writeExportFile(
        paths[index], recording, replaceRecording,
        [&](const std::string& temporary, std::string& why) {
            if (!write(index, temporary, why)) return false;
            if (index + 1 == paths.size()) return true;
            if (writeSeriesFrom(index + 1, paths, recording, replaceRecording, write, why)) return true;
            return false;
        },
        error);
}

}  // namespace

std::string newDicomUid() {
    static std::random_device random;
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    return uidFromRandom(random);
}

int64_t dicomEpFramesPerObject(int channels) {
    return LargestValueBytes / (2 * static_cast<int64_t>(std::max(channels, 1)));
}

std::vector<std::string> dicomSeriesPaths(const std::string& out, int objects) {
    if (objects <= 1) return {out};
    const auto slash = out.find_last_of('/');
    auto dot = out.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) dot = out.size();
    std::vector<std::string> paths;
    for (int i = 1; i <= objects; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "-%03d", i);
        paths.push_back(out.substr(0, dot) + number + out.substr(dot));
    }
    return paths;
}

bool writeDicomEpSeries(FrameSource& source, const RecordingExport& job, const std::string& out,
                        const std::string& recording, bool replaceRecording, int64_t framesPerObject,
                        const ExportProgress& progress, DicomWritten& written, std::string& error) {
    written = {};
    const int channels = source.channelCount();
    if (channels < 1 || static_cast<int>(job.channels.size()) != channels) {
        error = "the recording has no channels to write";
        return false;
    }
    if (channels > 65535) {
        error = "a DICOM waveform holds at most 65535 channels; the recording has " + std::to_string(channels);
        return false;
    }
    if (job.milliRate <= 0 || job.milliRate > EpMaxMilliRate) {
        error = "a DICOM EP waveform holds at most 20000 samples per second; the recording has " +
                rateText(job.milliRate) + " per second";
        return false;
    }
    RecordingExport stretch = job;
    // Only the frames the file holds: a file that ends early ends the series there.
    if (!exportStretch(source.frameCount(), stretch.from, stretch.to, error) ||
        !heldStretch(source, stretch.from, stretch.to, error))
        return false;
    if (!dcmtkReady(error)) return false;
    const int64_t limit = dicomEpFramesPerObject(channels);
    const int64_t perObject = framesPerObject > 0 ? std::min(framesPerObject, limit) : limit;
    const int64_t frames = stretch.to - stretch.from;
    const int64_t objects = (frames + perObject - 1) / perObject;
    if (objects > 999) {
        error = "the stretch needs " + std::to_string(objects) + " DICOM objects; a series is written with at most 999";
        return false;
    }
    const std::vector<std::string> paths = dicomSeriesPaths(out, static_cast<int>(objects));
    const SeriesIds ids;
    // The user named out, not the numbered files: a recording among them always stays.
    const bool ok = writeSeriesFrom(
        0, paths, recording, replaceRecording && objects == 1,
        [&](std::size_t index, const std::string& temporary, std::string& why) {
            const int64_t first = stretch.from + static_cast<int64_t>(index) * perObject;
            return writeEpObject(source, stretch, ids, static_cast<int>(index) + 1, first,
                                 std::min(perObject, stretch.to - first), temporary, progress, why);
        },
        error);
    if (!ok) return false;
    written.files = paths;
    if (objects > 1)
        written.notes.push_back("the recording is longer than one DICOM object holds (" + std::to_string(perObject) +
                                " frames of " + std::to_string(channels) + " channels): written as " +
                                std::to_string(objects) + " objects of one series, " + paths.front() + " to " +
                                paths.back());
    return true;
}

bool findTwelveLeads(const std::vector<ChannelRecord>& channels, std::array<int, 12>& found, std::string& error) {
    found.fill(-1);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const int lead = twelveLeadIndex(trimmedLeadName(channels[c]));
        if (lead >= 0 && found[static_cast<std::size_t>(lead)] < 0)
            found[static_cast<std::size_t>(lead)] = static_cast<int>(c);
    }
    std::string missing;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i] < 0) missing += (missing.empty() ? "" : ", ") + std::string(twelveLeadNames()[i]);
    if (missing.empty()) return true;
    error = "a twelve-lead ECG needs the twelve standard leads; no channel is named " + missing;
    return false;
}

bool writeDicomEcg(FrameSource& source, const RecordingExport& job, const std::string& out,
                   const std::string& recording, bool replaceRecording, DicomWritten& written, std::string& error) {
    written = {};
    std::array<int, 12> leads{};
    if (static_cast<int>(job.channels.size()) != source.channelCount() || !findTwelveLeads(job.channels, leads, error))
        return false;
    if (job.from < 0 || job.from >= source.frameCount()) {
        error = "the ECG's start (frame " + std::to_string(job.from) + ") lies outside the recording's " +
                std::to_string(source.frameCount()) + " frames";
        return false;
    }
    if (job.milliRate <= 0) {
        error = "the recording's sampling rate is not known";
        return false;
    }
    if (!dcmtkReady(error)) return false;
    // Ten seconds, or what the recording holds after the start.
    const int64_t tenSeconds = job.milliRate * EcgSeconds / 1000;
    const int64_t frames = std::min(tenSeconds, source.framesHeld() - job.from);
    std::vector<int16_t> values;
    if (frames < 1 || !source.read(job.from, job.from + frames, values, error)) {
        if (error.empty()) error = "the recording has no frames to write";
        return false;
    }
    const int channels = source.channelCount();
    const int64_t rate = job.milliRate;
    const int64_t target = std::clamp(rate, EcgMinMilliRate, EcgMaxMilliRate);
    auto sample = [&](int64_t frame, int lead) {
        return static_cast<int64_t>(
            values[static_cast<std::size_t>(frame * channels + leads[static_cast<std::size_t>(lead)])]);
    };
    std::vector<Uint16> samples;
    int64_t count = frames;
    if (target == rate) {
        for (int64_t f = 0; f < frames; ++f)
            for (int lead = 0; lead < 12; ++lead)
                samples.push_back(static_cast<Uint16>(static_cast<int16_t>(sample(f, lead))));
    } else if (target < rate) {
        // Each new sample is the mean of the recording's samples within its interval.
        count = frames * target / rate;
        for (int64_t i = 0; i < count; ++i) {
            const int64_t begin = (i * rate + target - 1) / target,
                          end = std::min(frames, ((i + 1) * rate + target - 1) / target);
            for (int lead = 0; lead < 12; ++lead) {
                int64_t sum = 0;
                for (int64_t f = begin; f < end; ++f) sum += sample(f, lead);
                const int64_t n = std::max<int64_t>(end - begin, 1);
                const int64_t mean = sum >= 0 ? (2 * sum + n) / (2 * n) : -((-2 * sum + n) / (2 * n));
                samples.push_back(static_cast<Uint16>(static_cast<int16_t>(mean)));
            }
        }
    } else {
        // Too slow for the object: straight lines between the recording's samples.
        count = (frames - 1) * target / rate + 1;
        for (int64_t i = 0; i < count; ++i) {
            const int64_t at = i * rate;  // position x target
            const int64_t f = at / target, part = at % target;
            for (int lead = 0; lead < 12; ++lead) {
                const int64_t a = sample(f, lead), b = f + 1 < frames ? sample(f + 1, lead) : a;
                const int64_t num = a * target + (b - a) * part;
                const int64_t value =
                    num >= 0 ? (2 * num + target) / (2 * target) : -((-2 * num + target) / (2 * target));
                samples.push_back(static_cast<Uint16>(static_cast<int16_t>(value)));
            }
        }
    }
    if (count < 1 || count > EcgMaxSamples) {
        error = "a twelve-lead ECG holds 1 to 16384 samples per lead; this one would have " + std::to_string(count);
        return false;
    }

    std::vector<const ChannelRecord*> records;
    for (int lead : leads) records.push_back(&job.channels[static_cast<std::size_t>(lead)]);
    const SeriesIds ids;
    const bool ok = writeExportFile(
        out, recording, replaceRecording,
        [&](const std::string& temporary, std::string& why) {
            DcmFileFormat file;
            DcmDataset& data = *file.getDataset();
            bool made = describeObject(data, job, ids, {EcgSopClass, "ECG", 1, job.from});
            bool grouped = false;
            DcmItem* group = waveformGroup(data, 12, count, target, target == rate, records, true, grouped);
            made = made && grouped && group;
            if (made) {
                auto element = std::make_unique<DcmOtherByteOtherWord>(DcmTag(DCM_WaveformData, EVR_OW));
                made = element->putUint16Array(samples.data(), static_cast<unsigned long>(samples.size())).good() &&
                       group->insert(element.get(), true).good();
                if (made) element.release();
            }
            std::vector<ExportAnnotation> placed = rateNotes(job, job.from);
            if (target != rate)
                placed.push_back(
                    {job.from, 0, "Resampled from " + rateText(rate) + "/s to " + rateText(target) + "/s"});
            // The window's notes, moved to the object's samples.
            for (const ExportAnnotation& a : annotationsWithin(job.annotations, job.from, job.from + frames)) {
                ExportAnnotation moved = a;
                moved.sample = job.from + (a.sample - job.from) * target / rate;
                moved.durationSamples = a.durationSamples * target / rate;
                placed.push_back(moved);
            }
            made = made && annotate(data, placed, job.from, count, target);
            if (!made) {
                why = "the DICOM object could not be made";
                return false;
            }
            return saveObject(file, temporary, why);
        },
        error);
    if (!ok) return false;
    written.files = {out};
    if (target != rate)
        written.notes.push_back(
            "the twelve-lead ECG object allows 200 to 1000 samples per second: the leads were resampled from " +
            rateText(rate) + " to " + rateText(target) + " per second");
    if (frames < tenSeconds)
        written.notes.push_back("the recording ends " + rateText(frames * 1000 * 1000 / rate) +
                                " s after the start: the ECG is that long");
    return true;
}

}  // namespace velundia
