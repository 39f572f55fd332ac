#include "output/DicomExport.h"

#include "output/DicomCodes.h"
#include "output/DicomStream.h"
#include "output/EdfExport.h"
#include "output/ExportAnnotations.h"
#include "output/SafeOutput.h"
#include "filter/AppliedFiltering.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcvrobow.h>
#include <dcmtk/dcmdata/dcvrul.h>
#include <dcmtk/dcmdata/dcvrus.h>
#include <dcmtk/dcmdata/dcwcache.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// The name-based (version 5) UUIDs of studies derive from the recording's header within this
// namespace of ours: 2.25.<decimal of the UUID>.
constexpr unsigned char StudyNamespace[16] = {0x58, 0x36, 0x9a, 0x66, 0x89, 0x94, 0x4d, 0x3b,
                                              0x93, 0x14, 0xea, 0x24, 0x1c, 0xfd, 0xba, 0x01};
const char* const LocalScheme = "99VELUNDIA";

// ---- texts ----

// The character set of an object's texts: ISO_IR 100 (Latin-1) while every text fits it, as the
// recording's own texts always do; ISO_IR 192 (UTF-8) when a typed text (a marker, an interval)
// holds a character beyond it.
enum class Charset { Latin1, Utf8 };

// Texts as code points: the recording's are Latin-1 bytes; typed ones UTF-8 (a byte that is not
// part of a whole UTF-8 sequence is taken as the Latin-1 character it would be in the file).
std::vector<uint32_t> latin1Points(const std::string& bytes) {
    std::vector<uint32_t> points;
    for (char c : bytes) points.push_back(static_cast<unsigned char>(c));
    return points;
}
std::vector<uint32_t> utf8Points(const std::string& bytes) {
    std::vector<uint32_t> points;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2
                                  : lead >= 0xC2 && lead < 0xE0                                  ? 1
                                                                                                 : 0;
        uint32_t point = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : lead & 0x1Fu;
        bool whole = extra > 0 && i + extra < bytes.size();
        for (std::size_t k = 1; whole && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            whole = (next & 0xC0) == 0x80;
            point = point << 6 | (next & 0x3Fu);
        }
        const uint32_t least = extra == 3 ? 0x10000 : extra == 2 ? 0x800 : 0x80;
        if (whole && point >= least && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF)) {
            points.push_back(point);
            i += extra + 1;
        } else {
            points.push_back(lead);
            ++i;
        }
    }
    return points;
}

// Control characters (C0, DEL and the C1 range 0x80-0x9F) never reach an object.
bool controlPoint(uint32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

void appendPoint(std::string& out, uint32_t point, Charset charset) {
    if (charset == Charset::Latin1 || point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// A text as a DICOM value in charset: spaces trimmed, control characters dropped, a backslash
// (the value separator of the multi-valued kinds) written as '/' unless the kind holds it, the
// characters of alsoReplaced as spaces, and at most limit characters.
std::string dicomText(const std::vector<uint32_t>& points, std::size_t limit, Charset charset,
                      const char* alsoReplaced = "", bool keepsBackslash = false) {
    std::vector<uint32_t> kept;
    for (uint32_t point : points) {
        if (controlPoint(point)) continue;
        if (point == '\\' && !keepsBackslash) point = '/';
        if (point < 0x80 && std::strchr(alsoReplaced, static_cast<int>(point))) point = ' ';
        kept.push_back(point);
    }
    std::size_t begin = 0, end = kept.size();
    while (begin < end && kept[begin] == ' ') ++begin;
    end = std::min(end, begin + limit);
    while (end > begin && kept[end - 1] == ' ') --end;
    std::string text;
    for (std::size_t i = begin; i < end; ++i) appendPoint(text, kept[i], charset);
    return text;
}

// A text of the recording (Latin-1 bytes) as a value.
std::string valueText(const std::string& raw, std::size_t limit, Charset charset, const char* alsoReplaced = "") {
    return dicomText(latin1Points(raw), limit, charset, alsoReplaced);
}

// The charset that holds every typed text of the job as the user typed it.
Charset charsetFor(const RecordingExport& job) {
    for (const ExportAnnotation& note : job.annotations)
        for (uint32_t point : utf8Points(note.text))
            if (point > 0xFF) return Charset::Utf8;
    return Charset::Latin1;
}

const char* charsetTerm(Charset charset) { return charset == Charset::Utf8 ? "ISO_IR 192" : "ISO_IR 100"; }

// A number as Python writes a float (the shortest digits that read back as it; positional from
// 1e-4 to below 1e16, else with an exponent of at least two digits): a strict reader checks a
// decimal string's 16 characters on that form.
std::string pythonFloatText(double value) {
    if (value == 0) return "0.0";
    char buffer[64];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    std::string mantissa = buffer;
    const auto e = mantissa.find('e');
    const int exponent = std::atoi(mantissa.c_str() + e + 1);
    mantissa.erase(e);
    auto trimmed = [](std::string text) {
        if (text.find('.') == std::string::npos) return text;
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    };
    if (exponent >= -4 && exponent < 16) {
        std::snprintf(buffer, sizeof buffer, "%.*f", std::max(digits - 1 - exponent, 0), value);
        return trimmed(buffer);
    }
    std::snprintf(buffer, sizeof buffer, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return trimmed(mantissa) + buffer;
}

// A decimal string of at most 16 characters with the most significant digits that fit, written
// so that a strict reader's shortest form of it fits too ("0.05", "0.00014534883721").
std::string decimalString(double value) {
    for (int digits = 15; digits >= 1; --digits) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
        const std::string text = pythonFloatText(std::strtod(buffer, nullptr));
        if (text.size() <= 16) return text;
    }
    return "0";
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
    Charset charset = Charset::Latin1;
    bool ok = true;
    Writer in(DcmItem& other) const { return Writer{other, charset}; }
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
            Writer w = in(*entry);
            w.text(DCM_CodeValue, c.value);
            w.text(DCM_CodingSchemeDesignator, c.scheme);
            w.text(DCM_CodeMeaning, c.meaning);
            ok = w.ok && ok;
        }
    }
};

// A 128-bit number (four 32-bit limbs, most significant first) in decimal under 2.25.
std::string uidOf(std::array<uint32_t, 4> limbs) {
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

std::string uidFromRandom(std::random_device& random) {
    // A version 4 UUID.
    std::array<uint32_t, 4> limbs{};
    for (uint32_t& limb : limbs) limb = static_cast<uint32_t>(random());
    limbs[1] = (limbs[1] & 0xFFFF0FFFu) | 0x00004000u;  // version 4
    limbs[2] = (limbs[2] & 0x3FFFFFFFu) | 0x80000000u;  // the RFC 4122 variant
    return uidOf(limbs);
}

// The study of a recording: a name-based (version 5, SHA-1) UUID of its header's 24 fields, byte
// for byte, within the namespace above. Every export of one recording names the same study.
std::string recordingStudyUid(const ExportHeader& header) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(StudyNamespace), sizeof StudyNamespace));
    for (int i = 0; i < HeaderFieldCount; ++i)
        hash.addData(QByteArrayView(headerFieldBytes(header, i), headerFieldInfo()[static_cast<std::size_t>(i)].width));
    const QByteArray digest = hash.result();
    std::array<unsigned char, 16> b{};
    std::memcpy(b.data(), digest.constData(), b.size());
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x50);  // version 5
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    std::array<uint32_t, 4> limbs{};
    for (std::size_t i = 0; i < 16; ++i) limbs[i / 4] = limbs[i / 4] << 8 | b[i];
    return uidOf(limbs);
}

// The identities and the character set shared by the objects of one export. The study is the
// recording's, but a new one for an anonymized export (nothing links it back to the recording).
struct SeriesIds {
    explicit SeriesIds(const RecordingExport& job)
        : study(job.anonymize ? newDicomUid() : recordingStudyUid(job.header)), charset(charsetFor(job)) {}
    std::string study;
    std::string series = newDicomUid();
    std::string synchronization = newDicomUid();
    Charset charset;
};

// What describes one object apart from its waveform.
struct ObjectPlan {
    const char* sopClass;
    const char* modality;
    int instance = 1;
    int64_t firstFrame = 0;  // the recording's frame the object begins with (its acquisition time)
    bool localCodes = false;  // codes of the scheme 99VELUNDIA are used
};

// Patient, study, series, equipment, identification, acquisition context and SOP common.
bool describeObject(DcmDataset& data, const RecordingExport& job, const SeriesIds& ids, const ObjectPlan& plan) {
    const ExportHeader& h = job.header;
    const Charset cs = ids.charset;
    Writer w{data, cs};
    w.text(DCM_SpecificCharacterSet, charsetTerm(cs));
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
    if (plan.localCodes) {
        // The local scheme of the electrode codes, described for the reader.
        if (DcmItem* scheme = w.newItem(DCM_CodingSchemeIdentificationSequence)) {
            Writer s = w.in(*scheme);
            s.text(DCM_CodingSchemeDesignator, LocalScheme);
            s.text(DCM_CodingSchemeName, "Catheter electrodes by number, 1 at the tip");
            s.text(DCM_CodingSchemeResponsibleOrganization, "VELUNDIA");
            w.ok = s.ok && w.ok;
        }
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
        std::string name = valueText(h.lastName.text(), 64, cs, notInName) + "^" +
                           valueText(h.firstName.text(), 64, cs, notInName) + "^" +
                           valueText(h.middleName.text(), 64, cs, notInName);
        while (!name.empty() && name.back() == '^') name.pop_back();
        w.text(DCM_PatientName, name);
        w.text(DCM_PatientID, valueText(h.hospitalId.text(), 64, cs));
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

    // Study and series. An anonymized export's times start at 1 January 1985, 00:00, as the EDF+
    // export's do; the objects of a series keep their distances in time. A recording whose date
    // is unknown gets no date: none is invented.
    const std::optional<ClockTime> study = job.anonymize ? std::nullopt : studyStart(h);
    // The clock time of the object's first frame, as every output states it (frameClockTime:
    // the header's export start on the study's day, the next day past midnight).
    std::optional<ClockTime> acquired;
    if (job.anonymize)
        acquired = clockAfter(ClockTime{}, plan.firstFrame, job.milliRate);
    else
        acquired = frameClockTime(h, plan.firstFrame, job.milliRate);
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
        w.text(DCM_StudyID, valueText(h.studyNumber.text(), 16, cs));
        const std::string description = valueText(h.studyId.text(), 64, cs);
        if (!description.empty()) w.text(DCM_StudyDescription, description);
        const std::string protocol = valueText(h.protocolId.text(), 64, cs);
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
    if (acquired) {
        w.text(DCM_ContentDate, dateValue(*acquired));
        w.text(DCM_ContentTime, timeValue(*acquired));
        w.text(DCM_AcquisitionDateTime, dateValue(*acquired) + timeValue(*acquired) + fractionValue(*acquired));
    } else {
        // No date is known: none is written (a reader sees the value missing), but the time of
        // day when the header's export start gives it.
        w.empty(DCM_ContentDate);
        const std::optional<ExportClock> clock = exportClockTime(h, plan.firstFrame, job.milliRate);
        if (clock)
            w.text(DCM_ContentTime, timeValue(clock->time));
        else
            w.empty(DCM_ContentTime);
        w.empty(DCM_AcquisitionDateTime);
    }
    w.empty(DCM_AcquisitionContextSequence);
    return w.ok;
}

// What one channel of an object went through: the recorded band with the display filter
// applied to its samples (shown off: as recorded).
struct ChannelFiltering {
    LeadFilter shown;
    AppliedFiltering applied;
    bool filtered() const { return shown.active(); }
};

// The filtering of the file channels an object holds, in its order.
std::vector<ChannelFiltering> channelFiltering(const RecordingExport& job, const std::vector<int>& fileChannels) {
    std::vector<ChannelFiltering> out;
    const double rate = static_cast<double>(job.milliRate) / 1000.0;
    for (int c : fileChannels) {
        const auto k = static_cast<std::size_t>(c);
        ChannelFiltering f;
        if (k < job.filters.size()) f.shown = job.filters[k];
        std::string why;
        if (!f.shown.active() || !filterPossible(f.shown, rate, why)) f.shown = LeadFilter{};  // never applied
        f.applied = appliedFiltering(job.channels[k].highPass.text(), job.channels[k].lowPass.text(), f.shown, rate);
        out.push_back(f);
    }
    return out;
}

// The notch's bandwidth: the display filter's notch has a quality of 30.
constexpr double NotchQuality = 30;

// A channel's definition: label, source, sensitivity in mV, the filtering its samples went through.
bool defineChannel(Writer& group, const ChannelRecord& channel, int number, bool ecgLeadsOnly,
                   const AppliedFiltering& applied) {
    DcmItem* item = group.newItem(DCM_ChannelDefinitionSequence);
    if (!item) return false;
    Writer w = group.in(*item);
    const std::string name = trimmedLeadName(channel);
    w.text(DCM_WaveformChannelNumber, std::to_string(number));
    const std::string label = valueText(name, 16, w.charset);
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
    // The high-pass lets through what lies above its corner, the low-pass what lies below.
    if (applied.highPassHz > 0) w.text(DCM_FilterLowFrequency, decimalString(applied.highPassHz));
    if (applied.lowPassHz > 0) w.text(DCM_FilterHighFrequency, decimalString(applied.lowPassHz));
    if (applied.notchHz > 0) {
        w.text(DCM_NotchFilterFrequency, decimalString(applied.notchHz));
        w.text(DCM_NotchFilterBandwidth, decimalString(applied.notchHz / NotchQuality));
    }
    group.ok = w.ok && group.ok;
    return w.ok;
}

// The multiplex group's own attributes; the caller adds the data. Original only when the
// samples are the recording's own: neither resampled nor filtered.
DcmItem* waveformGroup(Writer& d, int channels, int64_t samples, int64_t milliRate, bool resampled,
                       const std::vector<const ChannelRecord*>& records, const std::vector<ChannelFiltering>& filtering,
                       bool ecgLeadsOnly, bool& ok) {
    DcmItem* group = d.newItem(DCM_WaveformSequence);
    ok = d.ok && group;
    if (!group) return nullptr;
    Writer w = d.in(*group);
    bool filtered = false;
    for (const ChannelFiltering& f : filtering) filtered = filtered || f.filtered();
    w.text(DCM_WaveformOriginality, resampled || filtered ? "DERIVED" : "ORIGINAL");
    w.us(DCM_NumberOfWaveformChannels, static_cast<Uint16>(channels));
    w.ul(DCM_NumberOfWaveformSamples, static_cast<Uint32>(samples));
    w.text(DCM_SamplingFrequency, rateText(milliRate));
    w.text(DCM_MultiplexGroupLabel, ecgLeadsOnly ? "RHYTHM" : "EP STUDY");
    for (int c = 0; c < channels; ++c)
        defineChannel(w, *records[static_cast<std::size_t>(c)], c + 1, ecgLeadsOnly,
                      filtering[static_cast<std::size_t>(c)].applied);
    w.us(DCM_WaveformBitsAllocated, 16);
    w.text(DCM_WaveformSampleInterpretation, "SS");
    ok = w.ok;
    return group;
}

// A note over the channels given (group 1; channel 0: every channel of it) from sample start to
// end (1 = the object's first; end 0: a moment).
bool annotateChannels(Writer& w, const std::string& text, const std::vector<Uint16>& channels, Uint32 start,
                      Uint32 end) {
    DcmItem* item = w.newItem(DCM_WaveformAnnotationSequence);
    if (!item) return false;
    Writer a = w.in(*item);
    a.text(DCM_UnformattedTextValue, text);
    std::vector<Uint16> referenced;
    for (Uint16 channel : channels) referenced.insert(referenced.end(), {1, channel});
    a.ok = item->putAndInsertUint16Array(DCM_ReferencedWaveformChannels, referenced.data(),
                                         static_cast<unsigned long>(referenced.size()))
               .good() &&
           a.ok;
    const bool segment = end > 0;
    a.text(DCM_TemporalRangeType, segment ? "SEGMENT" : "POINT");
    auto* positions = new DcmUnsignedLong(DcmTag(DCM_ReferencedSamplePositions, EVR_UL));
    const Uint32 values[2] = {start, end};
    a.ok = positions->putUint32Array(values, segment ? 2 : 1).good() && item->insert(positions, true).good() && a.ok;
    a.us(DCM_AnnotationGroupNumber, 1);
    w.ok = a.ok && w.ok;
    return a.ok;
}

// Notes at their sample positions (1 = the object's first sample), over all channels. Their
// texts are kept as typed (a backslash too: the text kind holds it); control characters never.
bool annotate(Writer& w, const std::vector<ExportAnnotation>& notes, int64_t first, int64_t samples) {
    for (const ExportAnnotation& note : notes) {
        if (note.sample < first || note.sample >= first + samples) continue;
        const auto start = static_cast<Uint32>(note.sample - first + 1);
        const Uint32 end =
            note.durationSamples > 0
                ? static_cast<Uint32>(std::min(note.sample + note.durationSamples, first + samples - 1) - first + 1)
                : 0;
        if (!annotateChannels(w, dicomText(utf8Points(note.text), 1024, w.charset, "", true), {0}, start, end))
            return false;
    }
    return w.ok;
}

// Over the whole object, the display filters its channels went through, one note for the
// channels of one filter: "Display filter applied: HP 30 Hz, notch 50 Hz, causal (...)".
bool filterNotes(Writer& w, const std::vector<ChannelFiltering>& filtering, int64_t samples) {
    std::vector<std::string> texts;
    std::vector<std::vector<Uint16>> channels;
    for (std::size_t c = 0; c < filtering.size(); ++c) {
        if (!filtering[c].filtered()) continue;
        const LeadFilter& f = filtering[c].shown;
        const std::string text = "Display filter applied: " + filterDescription(f) +
                                 (f.mode == FilterMode::Causal ? " (forward only, as an amplifier filters: the "
                                                                 "signal is delayed)"
                                                               : " (forward and backward: no delay)");
        const auto at = std::find(texts.begin(), texts.end(), text);
        if (at == texts.end()) {
            texts.push_back(text);
            channels.push_back({static_cast<Uint16>(c + 1)});
        } else {
            channels[static_cast<std::size_t>(at - texts.begin())].push_back(static_cast<Uint16>(c + 1));
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!annotateChannels(w, texts[i], channels[i], 1, static_cast<Uint32>(std::max<int64_t>(samples, 1))))
            return false;
    return w.ok;
}

std::vector<ExportAnnotation> rateNotes(const RecordingExport& job, int64_t first) {
    std::vector<ExportAnnotation> notes;
    if (job.rateAssumed) notes.push_back({first, 0, "Sampling rate assumed: " + rateText(job.milliRate) + "/s"});
    return notes;
}

// The note on the last frame a file cut short holds.
ExportAnnotation cutShortNote(const FrameSource& source, int64_t lastFrame) {
    return {lastFrame, 0,
            "Recording file ends after this frame (its header states " + std::to_string(source.frameCount()) +
                " frames)"};
}

// Writes the object to path through a stream whose every write, flush and close is checked.
bool saveObject(DcmFileFormat& file, const std::string& path, std::string& error) {
    // DCMTK fills in the meta information; the writer named in it is this program.
    OFCondition saved = file.validateMetaInfo(EXS_LittleEndianExplicit);
    DcmMetaInfo* meta = file.getMetaInfo();
    if (saved.good()) saved = meta->putAndInsertString(DCM_ImplementationClassUID, ImplementationUid);
    if (saved.good()) saved = meta->putAndInsertString(DCM_ImplementationVersionName, ImplementationName);
    if (saved.good()) saved = meta->computeGroupLengthAndPadding(EGL_withGL, EPD_noChange, EXS_LittleEndianExplicit);
    if (saved.bad()) {
        error = std::string("the DICOM object could not be made: ") + saved.text();
        return false;
    }
    CheckedOutputStream stream(path);
    if (stream.consumer().good()) {
        DcmWriteCache cache;
        file.transferInit();
        saved = file.write(stream, EXS_LittleEndianExplicit, EET_ExplicitLength, &cache, EGL_recalcGL, EPD_noChange, 0,
                           0, 0, EWM_dontUpdateMeta);
        file.transferEnd();
        stream.flush();
    }
    if (!stream.consumer().finish()) {
        error = "cannot write " + path + ": " + stream.consumer().reason();
        return false;
    }
    if (saved.bad()) {
        error = std::string("cannot write ") + path + ": " + saved.text();
        return false;
    }
    return true;
}

// One EP object: frames [first, first + frames) of every channel.
bool writeEpObject(FrameSource& source, const RecordingExport& job, const SeriesIds& ids, int instance, int64_t first,
                   int64_t frames, const std::string& path, const ExportProgress& progress, std::string& error) {
    DcmFileFormat file;
    DcmDataset& data = *file.getDataset();
    std::vector<const ChannelRecord*> records;
    std::vector<int> fileChannels;
    bool localCodes = false;
    for (const ChannelRecord& channel : job.channels) {
        fileChannels.push_back(static_cast<int>(records.size()));
        records.push_back(&channel);
        for (const DicomCode& modifier : channelSourceCodes(trimmedLeadName(channel)).modifiers)
            localCodes = localCodes || modifier.scheme == LocalScheme;
    }
    bool ok = describeObject(data, job, ids, {EpSopClass, "EPS", instance, first, localCodes});
    const std::vector<ChannelFiltering> filtering = channelFiltering(job, fileChannels);
    const int channels = source.channelCount();
    bool grouped = false;
    Writer w{data, ids.charset};
    DcmItem* group = waveformGroup(w, channels, frames, job.milliRate, false, records, filtering, false, grouped);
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
    if (!annotate(w, notes, first, frames) || !filterNotes(w, filtering, frames)) {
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

// The numbered parts of a series at out (NAME-001.dcm ...) that are in its folder now.
std::vector<std::string> seriesPartsPresent(const std::string& out) {
    const std::string first = dicomSeriesPaths(out, 2).front();
    const auto slash = first.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : first.substr(0, slash + 1);
    const std::string name = first.substr(folder.size());
    const auto number = name.rfind("-001");
    const std::string stem = name.substr(0, number), extension = name.substr(number + 4);
    std::vector<std::string> present;
    const QDir dir(folder.empty() ? QStringLiteral(".") : QFile::decodeName(folder.c_str()));
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name)) {
        const std::string n = QFile::encodeName(entry).toStdString();
        if (n.size() != stem.size() + 4 + extension.size() || n.compare(0, stem.size(), stem) != 0 ||
            n.compare(n.size() - extension.size(), extension.size(), extension) != 0 || n[stem.size()] != '-')
            continue;
        const std::string digits = n.substr(stem.size() + 1, 3);
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits != "000")
            present.push_back(folder + n);
    }
    return present;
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
    // A series is never mixed with the parts of another one at the same name: they are in the
    // way unless the user says to replace them (all of them, also those past this series' end).
    const std::vector<std::string> present = objects > 1 ? seriesPartsPresent(out) : std::vector<std::string>{};
    if (!present.empty() && !replaceRecording) {
        error = "the folder holds " + std::to_string(present.size()) + " numbered part" +
                (present.size() == 1 ? "" : "s") + " of another DICOM series at this name (" + present.front() +
                (present.size() > 1 ? " to " + present.back() : std::string()) +
                "); a series is never mixed with another: remove them first (velundia-cli export --force replaces "
                "them all)";
        return false;
    }
    // A file cut short says so on its last frame.
    written.endedEarly = endedEarly(source, job.to);
    if (written.endedEarly) stretch.annotations.push_back(cutShortNote(source, stretch.to - 1));
    const SeriesIds ids(stretch);
    // The user named out, not the numbered files: a recording among them always stays.
    const bool ok = writeExportFiles(
        paths, recording, replaceRecording && objects == 1,
        [&](std::size_t index, const std::string& temporary, std::string& why) {
            const int64_t first = stretch.from + static_cast<int64_t>(index) * perObject;
            return writeEpObject(source, stretch, ids, static_cast<int>(index) + 1, first,
                                 std::min(perObject, stretch.to - first), temporary, progress, why);
        },
        error);
    if (!ok) {
        written.endedEarly = false;
        // A failure after a part of the series being replaced was overwritten and removed again
        // leaves that series broken: none of it stays either.
        const bool broken = std::any_of(present.begin(), present.end(),
                                        [](const std::string& old) { return !QFileInfo::exists(QFile::decodeName(old.c_str())); });
        if (broken)
            for (const std::string& old : present)
                if (checkOutputTarget(old, recording, false).writable()) std::remove(old.c_str());
        return false;
    }
    written.files = paths;
    // The parts of the series replaced that lie past this one's end go too.
    for (const std::string& old : present)
        if (std::find(paths.begin(), paths.end(), old) == paths.end() &&
            checkOutputTarget(old, recording, false).writable())
            std::remove(old.c_str());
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
    // The file ends before the ten seconds (or the recording's end) its header promises.
    const bool cut = source.framesHeld() < job.from + std::min(tenSeconds, source.frameCount() - job.from);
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
    const std::vector<ChannelFiltering> filtering = channelFiltering(job, std::vector<int>(leads.begin(), leads.end()));
    const SeriesIds ids(job);
    const bool ok = writeExportFile(
        out, recording, replaceRecording,
        [&](const std::string& temporary, std::string& why) {
            DcmFileFormat file;
            DcmDataset& data = *file.getDataset();
            bool made = describeObject(data, job, ids, {EcgSopClass, "ECG", 1, job.from});
            bool grouped = false;
            Writer w{data, ids.charset};
            DcmItem* group = waveformGroup(w, 12, count, target, target != rate, records, filtering, true, grouped);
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
            if (cut) placed.push_back(cutShortNote(source, job.from + (frames - 1) * target / rate));
            made = made && annotate(w, placed, job.from, count) && filterNotes(w, filtering, count);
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
    written.endedEarly = cut;
    if (frames < tenSeconds && !cut)
        written.notes.push_back("the recording ends " + rateText(frames * 1000 * 1000 / rate) +
                                " s after the start: the ECG is that long");
    return true;
}

}  // namespace velundia
