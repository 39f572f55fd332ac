/*
 * Writes a stretch of a recording as an EDF+ file through EDFlib. edfRecordShapes finds
 * data-record lengths that hold a whole number of samples and divide the frames exactly. edfLayout
 * picks the first of those on which every annotation's TAL fits. writeEdfFile sets EDFlib's header
 * from the job, writes the frames record by record, has placeEdfAnnotations put the TALs in, and
 * reads the file back to check its record and annotation counts. writeEdf repeats the pass when
 * the source proves shorter, since a new frame count can need another record length.
 */
#include "output/EdfExport.h"

#include "filter/AppliedFiltering.h"
#include "output/EdfAnnotations.h"
#include "output/ExportAnnotations.h"

#include <edflib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <numeric>
#include <set>

namespace velundia {

namespace {

constexpr int64_t MicrosPerSecond = 1000000;
constexpr int64_t MilliMicrosPerSecond = 1000000000;  // rate x duration / this = samples
// Records longer than this are never chosen (edfDuration).
constexpr int64_t LongestRecord = 60 * MicrosPerSecond;
constexpr int64_t LongestMicroRecord = 9999;  // EDFlib's durations in whole microseconds
// Records from 0.1 s to 1 s are preferred (edfRecordShapes).
constexpr int64_t PreferredShortest = MicrosPerSecond / 10;
// One record's samples, over all channels, stay within 1 MiB.
constexpr int64_t RecordBytesLimit = 1 << 20;
constexpr int64_t EdfFramesPerStep = 8192;  // frames read and written between progress reports
// The full int16 range; the physical limits are derived from it, so every sample is written with
// its own digital value.
constexpr int DigitalMin = -32768;
constexpr int DigitalMax = 32767;

// Only spaces are trimmed; an all-space text gives an empty one.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// ---- header fields ----

std::string field(const std::string& text) { return printableAscii(trimmed(text)); }

// Empty parts are left out: last "A", first "B", middle "C" give "A, B C", and with no last name
// "B C".
std::string patientName(const ExportHeader& header) {
    std::string name = field(header.lastName.text());
    const std::string first = field(header.firstName.text());
    const std::string middle = field(header.middleName.text());
    if (!first.empty()) name += (name.empty() ? "" : ", ") + first;
    if (!middle.empty()) name += (name.empty() ? "" : " ") + middle;
    return name;
}

// The clock time of the export's first frame; nothing when it is not known or not to be told.
std::optional<ClockTime> edfStartTime(const RecordingExport& job, int64_t from) {
    // An anonymized export never states a time; otherwise frameClockTime decides, and it may give
    // none.
    if (job.anonymize) return std::nullopt;
    return frameClockTime(job.header, from, job.milliRate);
}

// Writes the header fields; false when EDFlib refused one.
bool describeRecording(int handle, const RecordingExport& job, int64_t from) {
    const ExportHeader& h = job.header;
    // 01.01.85 00:00:00 when unknown (the anonymous convention): the recording field then says
    // "Startdate X" (placeEdfAnnotations).
    const ClockTime start = edfStartTime(job, from).value_or(ClockTime{});
    // ok gathers every result; the start is set even for an anonymized export.
    bool ok = edf_set_startdatetime(handle, start.year, start.month, start.day, start.hour, start.minute,
                                    start.second) == 0 &&
              edf_set_subsecond_starttime(handle, start.subsecond) == 0;
    if (job.anonymize) return ok;  // every patient subfield stays X
    // The setter is called before ok is looked at, so a refused field does not stop the others; an
    // empty text leaves EDFlib's default.
    auto set = [&](int (*setter)(int, const char*), const std::string& text) {
        if (!text.empty()) ok = setter(handle, text.c_str()) == 0 && ok;
    };
    set(edf_set_patientcode, field(h.hospitalId.text()));
    set(edf_set_patientname, patientName(h));
    int y = 0, m = 0, d = 0;
    // Only a date that parses with a year from 1800 to 3000 is passed on.
    if (parseStudyDate(h.birthDate.text(), false, y, m, d) && y >= 1800 && y <= 3000)
        ok = edf_set_birthdate(handle, y, m, d) == 0 && ok;
    set(edf_set_admincode, field(h.studyId.text()));
    set(edf_set_recording_additional, field(h.protocolId.text()));
    return ok;
}

// "HP:0.05Hz LP:500Hz" from the channel's own texts: a number gets its unit.
std::string recordedPrefilter(const ChannelRecord& channel) {
    // A text ending in a digit gets "Hz": "0.05" becomes "0.05Hz", while "DC" stays as it is.
    // Empty texts give "HP: LP:".
    auto withUnit = [](std::string text) {
        text = trimmed(text);
        if (!text.empty() && std::isdigit(static_cast<unsigned char>(text.back()))) text += "Hz";
        return text;
    };
    return "HP:" + withUnit(channel.highPass.text()) + " LP:" + withUnit(channel.lowPass.text());
}

// EDFlib takes a duration in steps of 10 us from 1 ms to 60 s, or in whole microseconds below 10 ms.
bool edfDuration(int64_t micros) {
    // For example, 2000 us fits the first range, 1005 us fits only the second, and 10005 us fits
    // neither.
    return (micros >= 1000 && micros <= LongestRecord && micros % 10 == 0) ||
           (micros >= 1 && micros <= LongestMicroRecord);
}

// Turns microseconds into seconds without trailing zeros: 40000 gives "0.04" (from "1040000"
// without its 1, "040000", trimmed to "04").
std::string secondsText(int64_t micros) {
    std::string text = std::to_string(micros / MicrosPerSecond);
    if (micros % MicrosPerSecond != 0) {
        std::string decimals = std::to_string(MicrosPerSecond + micros % MicrosPerSecond).substr(1);
        while (decimals.back() == '0') decimals.pop_back();
        text += "." + decimals;
    }
    return text;
}

}  // namespace

// The same for milli-Hz: 256500 gives "256.5", and 500000 gives "500".
std::string rateText(int64_t milliRate) {
    std::string text = std::to_string(milliRate / 1000);
    if (milliRate % 1000 != 0) {
        std::string decimals = std::to_string(1000 + milliRate % 1000).substr(1);
        while (decimals.back() == '0') decimals.pop_back();
        text += "." + decimals;
    }
    return text;
}

// Only the preferred shape, or nothing with why set.
std::optional<EdfRecordShape> edfRecordShape(int64_t milliRate, int channels, int64_t frames, std::string& why) {
    const std::vector<EdfRecordShape> shapes = edfRecordShapes(milliRate, channels, frames, why);
    if (shapes.empty()) return std::nullopt;
    return shapes.front();
}

std::vector<EdfRecordShape> edfRecordShapes(int64_t milliRate, int channels, int64_t frames, std::string& why) {
    // A rate below 1 milli-Hz is taken as 1 and a channel count below 1 as 1, so neither divides
    // by zero. maxSamples is 2^20 / (2 x channels), 43690 samples a channel for 12 channels.
    const int64_t rate = std::max<int64_t>(milliRate, 1);
    const int64_t maxSamples = std::max<int64_t>(1, RecordBytesLimit / (2 * std::max(channels, 1)));
    // The shortest duration that holds a whole number of samples, and those samples.
    const int64_t g = std::gcd(rate, MilliMicrosPerSecond);
    const int64_t unit = MilliMicrosPerSecond / g;
    const int64_t unitSamples = rate / g;
    if (unit > LongestRecord || unitSamples > maxSamples) {
        why = "EDF+ cannot carry the sampling rate " + rateText(milliRate) + "/s exactly (" +
              (unit > LongestRecord ? std::string("no data record of 60 s or less holds a whole number of its samples")
                                    : "the shortest data record that holds a whole number of its samples, " +
                                          secondsText(unit) + " s of " + std::to_string(unitSamples) +
                                          " samples a channel, is larger than a megabyte") +
              ")";
        return {};
    }
    // The frames must be whole units; at 256.5/s that means a multiple of 513.
    if (frames < 1 || frames % unitSamples != 0) {
        why = "EDF+ cannot hold " + std::to_string(frames) + " frames at " + rateText(milliRate) +
              "/s exactly: its data records of " + secondsText(unit) + " s hold " + std::to_string(unitSamples) +
              " frames, and " + std::to_string(frames) + " is not a multiple of that";
        return {};
    }
    // Records of k units, for every k that divides the frames in units.
    const int64_t units = frames / unitSamples;
    std::optional<EdfRecordShape> preferred, shorter, longer;
    std::vector<EdfRecordShape> all;
    // A shape is kept only when EDFlib can write its duration and its samples fit the byte limit.
    // preferred keeps the longest from 0.1 s to 1 s, shorter keeps the longest below 0.1 s, and
    // longer keeps the shortest above 1 s.
    auto consider = [&](int64_t k) {
        const int64_t micros = unit * k;
        const int64_t samples = unitSamples * k;
        if (!edfDuration(micros) || samples > maxSamples) return;
        const EdfRecordShape shape{static_cast<int>(samples), micros, frames / samples};
        all.push_back(shape);
        if (micros >= PreferredShortest && micros <= MicrosPerSecond) {
            if (!preferred || micros > preferred->durationMicro) preferred = shape;
        } else if (micros < PreferredShortest) {
            if (!shorter || micros > shorter->durationMicro) shorter = shape;
        } else if (!longer || micros < longer->durationMicro) {
            longer = shape;
        }
    };
    // Each divisor d up to the square root gives both d and units/d, so every divisor is tried. In
    // the example, k = 500 gives 1 s records of 500 samples, 20 of them.
    for (int64_t d = 1; d * d <= units; ++d) {
        if (units % d != 0) continue;
        consider(d);
        consider(units / d);
    }
    // Prefers 0.1 s to 1 s, then the longest below 0.1 s, then the shortest above 1 s.
    const std::optional<EdfRecordShape> chosen = preferred ? preferred : shorter ? shorter : longer;
    if (!chosen) {
        why = "EDF+ cannot hold " + std::to_string(frames) + " frames at " + rateText(milliRate) +
              "/s exactly: no data record EDFlib can write divides them";
        return {};
    }
    // Then the shapes of more records, fewest first: room for more annotations.
    std::vector<EdfRecordShape> shapes{*chosen};
    // After the chosen shape come shapes with more records, one per record count, in rising order;
    // each gives edfLayout more annotation room. In the example, 25 records of 0.8 s come next.
    // Sorting also puts a square root's twin entries side by side, so the record-count check drops
    // them.
    std::sort(all.begin(), all.end(),
              [](const EdfRecordShape& a, const EdfRecordShape& b) { return a.records < b.records; });
    for (const EdfRecordShape& shape : all)
        if (shape.records > chosen->records && shape.records != shapes.back().records) shapes.push_back(shape);
    return shapes;
}

// Labels fit EDF's 16 characters and are unique. An empty name becomes "Channel N", counting from
// 1. A repeat gets " 2", " 3" ... with the base cut to make room, so two "II" become "II" and "II
// 2".
std::vector<std::string> edfSignalLabels(const std::vector<ChannelRecord>& channels) {
    std::vector<std::string> labels;
    std::set<std::string> taken;
    for (std::size_t c = 0; c < channels.size(); ++c) {
        std::string base = printableAscii(trimmedLeadName(channels[c])).substr(0, 16);
        if (base.empty()) base = "Channel " + std::to_string(c + 1);
        std::string label = base;
        for (int number = 2; taken.count(label) != 0; ++number) {
            const std::string suffix = " " + std::to_string(number);
            label = trimmed(base.substr(0, 16 - suffix.size())) + suffix;
        }
        taken.insert(label);
        labels.push_back(label);
    }
    return labels;
}

namespace {

// EndedEarly makes writeEdf run another pass.
enum class Pass { Written, Failed, EndedEarly };

// The record shape and the number of annotation signals that hold every TAL, or nothing with
// a reason that says how many annotations do not fit and why.
struct EdfLayout {
    EdfRecordShape shape;
    int annotationSignals = 1;
};
// Tries the shapes in order and keeps the first on which all TALs fit. With no shape at all, the
// reason edfRecordShapes gave stays in error. Otherwise the message weighs the TALs against the
// last shape, the one with the most records.
std::optional<EdfLayout> edfLayout(const RecordingExport& job, int channels, int64_t frames,
                                   const std::vector<std::string>& tals, std::string& error) {
    const std::vector<EdfRecordShape> shapes = edfRecordShapes(job.milliRate, channels, frames, error);
    for (const EdfRecordShape& shape : shapes)
        if (const int count = edfAnnotationSignalsFor(tals, shape.records); count > 0)
            return EdfLayout{shape, count};
    if (shapes.empty()) return std::nullopt;
    std::size_t bytes = 0;
    for (const std::string& tal : tals) bytes += tal.size();
    error = "EDF+ cannot hold the " + std::to_string(tals.size()) +
            " annotations of this export whole (markers, intervals, measurements and notes; " + std::to_string(bytes) +
            " bytes): the " + std::to_string(shapes.back().records) + " data records these frames allow at most hold " +
            std::to_string(EdfMostAnnotationSignals) + " annotation signals of " +
            std::to_string(EdfAnnotationSignalBytes) + " bytes each; nothing was written";
    return std::nullopt;
}

// One attempt at [from, to); EndedEarly when the source turned out to end inside it.
Pass writeEdfFile(FrameSource& source, const RecordingExport& job, int64_t from, int64_t to, const std::string& path,
                  const ExportProgress& progress, std::string& error) {
    const int channels = source.channelCount();
    const int64_t frames = to - from;

    // The notes are the assumed rate at the first frame, the job's annotations in [from, to), and
    // an end-of-file note at the last frame when the source ends before job.to.
    std::vector<ExportAnnotation> notes;
    if (job.rateAssumed) notes.push_back({from, 0, "Sampling rate assumed: " + rateText(job.milliRate) + "/s"});
    for (ExportAnnotation& a : annotationsWithin(job.annotations, from, to)) notes.push_back(std::move(a));
    if (endedEarly(source, job.to)) notes.push_back({to - 1, 0, "Recording file ends after this frame"});
    const std::optional<ClockTime> start = edfStartTime(job, from);
    std::vector<std::string> tals;
    tals.reserve(notes.size());
    // Onsets carry the start's fraction of a second, or 0 when the start is unknown.
    for (const ExportAnnotation& a : notes)
        tals.push_back(edfTal(a, from, job.milliRate, start ? start->subsecond : 0));
    const std::optional<EdfLayout> layout = edfLayout(job, channels, frames, tals, error);
    if (!layout) return Pass::Failed;
    const EdfRecordShape* shape = &layout->shape;
    // The samples one record holds for each channel.
    const int n = shape->samplesPerRecord;

    const int handle = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, channels);
    if (handle < 0) {
        error = "cannot write " + path;
        return Pass::Failed;
    }
    const std::vector<std::string> labels = edfSignalLabels(job.channels);
    bool ok = true;
    for (int c = 0; c < channels; ++c) {
        const ChannelRecord& channel = job.channels[static_cast<std::size_t>(c)];
        // The physical limits are the digital ones divided by this; at 200 units per mV they run
        // from -163.84 to 163.835 mV.
        const double perMv = rawUnitsPerMillivolt(channel);
        const auto shown = static_cast<std::size_t>(c);
        // As shown: the recording's band and the display filter together, everything the samples went through.
        const std::string prefilter = printableAscii(
            shown < job.filters.size() && job.filters[shown].active()
                ? edfPrefilterText(appliedFiltering(channel.highPass.text(), channel.lowPass.text(), job.filters[shown],
                                                    static_cast<double>(job.milliRate) / 1000.0))
                : recordedPrefilter(channel));
        // EDFlib's sample frequency here is n, the samples per data record, as the record's
        // duration is set below. The chain stops at the first refusal.
        ok = ok && edf_set_samplefrequency(handle, c, n) == 0 &&
             edf_set_digital_maximum(handle, c, DigitalMax) == 0 && edf_set_digital_minimum(handle, c, DigitalMin) == 0 &&
             edf_set_physical_maximum(handle, c, DigitalMax / perMv) == 0 &&
             edf_set_physical_minimum(handle, c, DigitalMin / perMv) == 0 &&
             edf_set_label(handle, c, labels[static_cast<std::size_t>(c)].c_str()) == 0 &&
             edf_set_prefilter(handle, c, prefilter.c_str()) == 0 &&
             edf_set_physical_dimension(handle, c, "mV") == 0;
    }
    const int64_t micros = shape->durationMicro;
    // One second is EDFlib's default and needs no call. From 1000 us, in steps of 10, the duration
    // goes in 10 us units; otherwise it goes in whole microseconds, the only forms edfDuration
    // allowed.
    if (micros != MicrosPerSecond) {
        ok = ok && (micros >= 1000 && micros % 10 == 0
                        ? edf_set_datarecord_duration(handle, static_cast<int>(micros / 10)) == 0
                        : edf_set_micro_datarecord_duration(handle, static_cast<int>(micros)) == 0);
    }
    ok = ok && describeRecording(handle, job, from);
    ok = ok && edf_set_number_of_annotation_signals(handle, layout->annotationSignals) == 0;

    std::vector<int16_t> frameBuffer;
    std::vector<short> record(static_cast<std::size_t>(n) * static_cast<std::size_t>(channels));
    // Each step is whole records of about 8192 frames: 500-sample records give steps of 8000
    // frames, and 10000-sample records steps of 10000.
    const int64_t step = std::max<int64_t>(1, EdfFramesPerStep / n) * n;
    for (int64_t first = from; ok && first < to; first += step) {
        // Progress counts frames from the stretch's start; a false answer closes the file and
        // fails the pass.
        if (progress && !progress(first - from, frames)) {
            edfclose_file(handle);
            error = "the export was cancelled";
            return Pass::Failed;
        }
        const int64_t last = std::min(first + step, to);
        const bool read = source.read(first, last, frameBuffer, error);
        // A read that succeeds but leaves fewer frames held than last means the file ends inside
        // the stretch, so this pass stops and writeEdf tries again.
        if (!read || source.framesHeld() < last) {
            edfclose_file(handle);
            return read ? Pass::EndedEarly : Pass::Failed;
        }
        // Every record is whole: the record's frames divide the stretch.
        for (int64_t r = 0; ok && r < (last - first) / n; ++r) {
            // Interleaved frames are put in EDF's order, each channel's n samples together:
            // record[c x n + k] is channel c's sample k.
            for (int64_t k = 0; k < n; ++k) {
                const int16_t* frame = frameBuffer.data() + (r * n + k) * channels;
                for (int c = 0; c < channels; ++c)
                    record[static_cast<std::size_t>(c) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)] =
                        frame[c];
            }
            ok = edf_blockwrite_digital_short_samples(handle, record.data()) == 0;
        }
    }
    // The file is closed even after a failure, and a failed close fails the pass.
    const bool closed = edfclose_file(handle) == 0;
    if (!ok || !closed) {
        error = "cannot write " + path + " (the disk may be full)";
        return Pass::Failed;
    }
    // With no start time the recording field gets "Startdate X".
    if (!placeEdfAnnotations(path, layout->annotationSignals, tals, !start, error)) return Pass::Failed;
    // A full disk can go unnoticed until the buffered bytes are flushed: read the file's own
    // account of itself back, which fails unless every record and every annotation is there.
    const auto check = std::make_unique<edf_hdr_struct>();
    // With annotations, EDFlib's count of them too (it reads every record again, from the cache).
    const bool opened = edfopen_file_readonly(path.c_str(), check.get(),
                                              tals.empty() ? EDFLIB_DO_NOT_READ_ANNOTATIONS
                                                           : EDFLIB_READ_ALL_ANNOTATIONS) == 0;
    // The record count read back must be the chosen shape's.
    const bool whole = opened && check->datarecords_in_file == shape->records;
    const long long annotations = opened ? check->annotations_in_file : 0;
    if (opened) edfclose_file(check->handle);
    if (!whole) {
        error = "cannot write " + path + " completely (the disk may be full)";
        return Pass::Failed;
    }
    // EDFlib's count of annotations read back must equal the TALs placed.
    if (annotations != static_cast<long long>(tals.size())) {
        error = "cannot write " + path + " whole: it reads back " + std::to_string(annotations) + " of its " +
                std::to_string(tals.size()) + " annotations";
        return Pass::Failed;
    }
    return Pass::Written;
}

}  // namespace

bool writeEdf(FrameSource& source, const RecordingExport& job, const std::string& path, const ExportProgress& progress,
              std::string& error) {
    // The source and the job must agree on a channel count of at least one.
    const int channels = source.channelCount();
    if (channels < 1 || static_cast<int>(job.channels.size()) != channels) {
        error = "the recording has no channels to write";
        return false;
    }
    int64_t from = job.from, to = job.to;
    // exportStretch must accept the stretch against the frame count; when it refuses, its error is
    // returned.
    if (!exportStretch(source.frameCount(), from, to, error)) return false;
    // A file found shorter while it is written is written again, whole, up to its new end: the
    // record length that divides the frames depends on how many there are.
    for (;;) {
        // Each pass first checks the stretch against the frames held. A pass that ended early
        // loops, working out the layout again for the new length; Written and Failed end the loop.
        if (!heldStretch(source, from, to, error)) return false;
        const Pass pass = writeEdfFile(source, job, from, to, path, progress, error);
        if (pass != Pass::EndedEarly) return pass == Pass::Written;
    }
}

}  // namespace velundia
