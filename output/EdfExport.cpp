#include "output/EdfExport.h"

#include <edflib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <numeric>
#include <set>

namespace velundia {

namespace {

constexpr int64_t UnitsPerSecond = 100000;          // record durations are counted in 10 us
constexpr int64_t MilliUnitsPerSecond = 100000000;  // rate x duration / this = samples
constexpr int64_t ShortestRecord = 100;             // 1 ms
constexpr int64_t LongestRecord = 60 * UnitsPerSecond;
constexpr int64_t RecordBytesLimit = 1 << 20;
constexpr int64_t FramesPerStep = 8192;  // frames read and written between progress reports
constexpr int DigitalMin = -32768;
constexpr int DigitalMax = 32767;

// ---- dates ----

int64_t daysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool validDate(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1) return false;
    int yy = 0, mm = 0, dd = 0;
    civilFromDays(daysFromCivil(y, m, 1) + d - 1, yy, mm, dd);
    return mm == m;
}

// The numbers of a text split at one separator character; empty when any part is not digits.
std::vector<int> numbersAt(const std::string& text, char separator, std::vector<std::size_t>* widths = nullptr) {
    std::vector<int> numbers;
    std::string part;
    auto take = [&]() {
        if (part.empty() || part.size() > 4) return false;
        numbers.push_back(std::stoi(part));
        if (widths) widths->push_back(part.size());
        part.clear();
        return true;
    };
    for (char c : text) {
        if (c == separator) {
            if (!take()) return {};
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            part += c;
        } else {
            return {};
        }
    }
    if (!take()) return {};
    return numbers;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A date as the lab system writes it (month/day/year), or year-month-day, or day.month.year.
bool parseDate(const std::string& raw, bool twoDigitYears, int& y, int& m, int& d) {
    const std::string text = trimmed(raw);
    std::vector<std::size_t> widths;
    std::vector<int> n;
    if (!(n = numbersAt(text, '/', &widths)).empty() && n.size() == 3) {
        m = n[0], d = n[1], y = n[2];
    } else if (widths.clear(), !(n = numbersAt(text, '-', &widths)).empty() && n.size() == 3 && widths[0] == 4) {
        y = n[0], m = n[1], d = n[2];
    } else if (widths.clear(), !(n = numbersAt(text, '.', &widths)).empty() && n.size() == 3) {
        d = n[0], m = n[1], y = n[2];
    } else {
        return false;
    }
    const std::size_t yearWidth = y == n[0] && widths[0] == 4 ? 4 : widths[2];
    if (yearWidth == 2) {
        if (!twoDigitYears) return false;
        y += y >= 85 ? 1900 : 2000;
    } else if (yearWidth != 4) {
        return false;
    }
    return validDate(y, m, d);
}

bool parseTime(const std::string& raw, int& h, int& min, int& s) {
    const std::vector<int> n = numbersAt(trimmed(raw), ':');
    if (n.size() != 2 && n.size() != 3) return false;
    h = n[0], min = n[1], s = n.size() == 3 ? n[2] : 0;
    return h < 24 && min < 60 && s < 60;
}

// ---- header fields ----

std::string field(const std::string& text) { return printableAscii(trimmed(text)); }

std::string patientName(const ExportHeader& header) {
    std::string name = field(header.lastName.text());
    const std::string first = field(header.firstName.text());
    const std::string middle = field(header.middleName.text());
    if (!first.empty()) name += (name.empty() ? "" : ", ") + first;
    if (!middle.empty()) name += (name.empty() ? "" : " ") + middle;
    return name;
}

// Writes the header fields; false when EDFlib refused one.
bool describeRecording(int handle, const RecordingExport& job) {
    const ExportHeader& h = job.header;
    EdfStart start;  // 01.01.85 00:00:00: unknown, and the anonymous convention
    if (!job.anonymize) {
        if (const std::optional<EdfStart> study = studyStart(h))
            start = edfStartAfter(*study, job.from, job.milliRate);
    }
    bool ok = edf_set_startdatetime(handle, start.year, start.month, start.day, start.hour, start.minute,
                                    start.second) == 0 &&
              edf_set_subsecond_starttime(handle, start.subsecond) == 0;
    if (job.anonymize) return ok;  // every patient subfield stays X
    auto set = [&](int (*setter)(int, const char*), const std::string& text) {
        if (!text.empty()) ok = setter(handle, text.c_str()) == 0 && ok;
    };
    set(edf_set_patientcode, field(h.hospitalId.text()));
    set(edf_set_patientname, patientName(h));
    int y = 0, m = 0, d = 0;
    if (parseDate(h.birthDate.text(), false, y, m, d) && y >= 1800 && y <= 3000)
        ok = edf_set_birthdate(handle, y, m, d) == 0 && ok;
    set(edf_set_admincode, field(h.studyId.text()));
    set(edf_set_recording_additional, field(h.protocolId.text()));
    return ok;
}

std::string rateText(int64_t milliRate) {
    std::string text = std::to_string(milliRate / 1000);
    if (milliRate % 1000 != 0) {
        std::string decimals = std::to_string(1000 + milliRate % 1000).substr(1);
        while (decimals.back() == '0') decimals.pop_back();
        text += "." + decimals;
    }
    return text;
}

int64_t ceilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// Onset or duration of a number of samples in the units of EDFlib's annotations (100 us).
long long annotationTime(int64_t samples, int64_t milliRate) {
    // A recording holds at most 99999999 frames (8 digits), so this stays far inside 64 bits.
    return static_cast<long long>(samples * 10000 * 1000 / milliRate);
}

}  // namespace

EdfRecordShape edfRecordShape(int64_t milliRate, int channels) {
    EdfRecordShape shape;
    const int64_t rate = std::max<int64_t>(milliRate, 1);
    const int64_t maxSamples = std::max<int64_t>(1, RecordBytesLimit / (2 * std::max(channels, 1)));
    const int64_t g = std::gcd(rate, MilliUnitsPerSecond);
    const int64_t unit = MilliUnitsPerSecond / g;  // shortest duration holding whole samples
    const int64_t unitSamples = rate / g;
    if (unit <= LongestRecord && unitSamples <= maxSamples) {
        int64_t k = std::max<int64_t>(1, std::min(UnitsPerSecond / unit, maxSamples / unitSamples));
        // Prefer a duration that divides a second, so records begin on whole seconds.
        for (int64_t j = k; j >= 1; --j) {
            if (UnitsPerSecond % (unit * j) == 0) {
                k = j;
                break;
            }
        }
        if (unit * k < ShortestRecord) k = ceilDiv(ShortestRecord, unit);
        if (unitSamples * k <= maxSamples) {
            shape.duration = static_cast<int>(unit * k);
            shape.samplesPerRecord = static_cast<int>(unitSamples * k);
            return shape;
        }
    }
    // No exact record fits: whole samples per second, or per shorter record for very fast rates.
    shape.exact = false;
    int64_t duration = UnitsPerSecond;
    while (duration > ShortestRecord && (rate * duration + MilliUnitsPerSecond / 2) / MilliUnitsPerSecond > maxSamples)
        duration /= 10;
    shape.duration = static_cast<int>(duration);
    shape.samplesPerRecord = static_cast<int>(std::clamp<int64_t>(
        (rate * duration + MilliUnitsPerSecond / 2) / MilliUnitsPerSecond, 1, maxSamples));
    return shape;
}

std::optional<EdfStart> studyStart(const ExportHeader& header) {
    EdfStart s;
    if (!parseDate(header.studyDate.text(), true, s.year, s.month, s.day)) return std::nullopt;
    if (!parseTime(header.studyTime.text(), s.hour, s.minute, s.second)) return std::nullopt;
    if (s.year < 1985 || s.year > 2084) return std::nullopt;
    return s;
}

bool readHeaderDate(const std::string& text, bool twoDigitYears, int& year, int& month, int& day) {
    return parseDate(text, twoDigitYears, year, month, day);
}

EdfStart edfStartAfter(const EdfStart& start, int64_t samples, int64_t milliRate) {
    // In 100 ns: samples x 1000 / milliRate seconds.
    const int64_t ticks = samples * 1000 * 10000000 / std::max<int64_t>(milliRate, 1) + start.subsecond;
    const int64_t seconds = static_cast<int64_t>(ticks / 10000000);
    EdfStart out;
    out.subsecond = static_cast<int>(ticks % 10000000);
    const int64_t total = daysFromCivil(start.year, start.month, start.day) * 86400 + start.hour * 3600 +
                          start.minute * 60 + start.second + seconds;
    const int64_t days = total / 86400;
    const int64_t rest = total % 86400;
    civilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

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

bool writeEdf(FrameSource& source, const RecordingExport& job, const std::string& path,
              const ExportProgress& progress, std::string& error) {
    const int channels = source.channelCount();
    if (channels < 1 || static_cast<int>(job.channels.size()) != channels) {
        error = "the recording has no channels to write";
        return false;
    }
    int64_t from = job.from, to = job.to;
    if (!exportStretch(source.frameCount(), from, to, error)) return false;

    const EdfRecordShape shape = edfRecordShape(job.milliRate, channels);
    const int n = shape.samplesPerRecord;
    const int64_t frames = to - from;
    const int64_t records = ceilDiv(frames, n);

    std::vector<ExportAnnotation> notes;
    // EDFlib keeps 40 characters of an annotation.
    if (job.rateAssumed) notes.push_back({from, 0, "Sampling rate assumed: " + rateText(job.milliRate) + "/s"});
    if (!shape.exact) notes.push_back({from, 0, "Sampling rate " + rateText(job.milliRate) + "/s, rounded"});
    if (frames % n != 0) notes.push_back({to, 0, "End of recording; zeros follow"});
    for (const ExportAnnotation& a : job.annotations)
        if (a.sample >= from && a.sample < to) notes.push_back(a);

    const int handle = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, channels);
    if (handle < 0) {
        error = "cannot write " + path;
        return false;
    }
    const std::vector<std::string> labels = edfSignalLabels(job.channels);
    bool ok = true;
    for (int c = 0; c < channels; ++c) {
        const ChannelRecord& channel = job.channels[static_cast<std::size_t>(c)];
        const double perMv = rawUnitsPerMillivolt(channel);
        const std::string prefilter =
            printableAscii("HP:" + trimmed(channel.highPass.text()) + " LP:" + trimmed(channel.lowPass.text()));
        ok = ok && edf_set_samplefrequency(handle, c, n) == 0 &&
             edf_set_digital_maximum(handle, c, DigitalMax) == 0 && edf_set_digital_minimum(handle, c, DigitalMin) == 0 &&
             edf_set_physical_maximum(handle, c, DigitalMax / perMv) == 0 &&
             edf_set_physical_minimum(handle, c, DigitalMin / perMv) == 0 &&
             edf_set_label(handle, c, labels[static_cast<std::size_t>(c)].c_str()) == 0 &&
             edf_set_prefilter(handle, c, prefilter.c_str()) == 0 &&
             edf_set_physical_dimension(handle, c, "mV") == 0;
    }
    if (shape.duration != UnitsPerSecond) ok = ok && edf_set_datarecord_duration(handle, shape.duration) == 0;
    ok = ok && describeRecording(handle, job);
    const int64_t annotationSignals =
        std::clamp<int64_t>(ceilDiv(static_cast<int64_t>(notes.size()), std::max<int64_t>(records, 1)), 1, 64);
    ok = ok && edf_set_number_of_annotation_signals(handle, static_cast<int>(annotationSignals)) == 0;

    std::vector<int16_t> frameBuffer;
    std::vector<short> record(static_cast<std::size_t>(n) * static_cast<std::size_t>(channels));
    const int64_t step = std::max<int64_t>(1, FramesPerStep / n) * n;
    bool cancelled = false;
    for (int64_t first = from; ok && first < to; first += step) {
        if (progress && !progress(first - from, frames)) {
            cancelled = true;
            break;
        }
        const int64_t last = std::min(first + step, to);
        if (!source.read(first, last, frameBuffer, error)) {
            edfclose_file(handle);
            return false;
        }
        const int64_t got = last - first;
        for (int64_t r = 0; ok && r < ceilDiv(got, n); ++r) {
            std::fill(record.begin(), record.end(), 0);
            for (int64_t k = 0; k < n && r * n + k < got; ++k) {
                const int16_t* frame = frameBuffer.data() + (r * n + k) * channels;
                for (int c = 0; c < channels; ++c)
                    record[static_cast<std::size_t>(c) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)] =
                        frame[c];
            }
            ok = edf_blockwrite_digital_short_samples(handle, record.data()) == 0;
        }
    }
    for (const ExportAnnotation& a : notes) {
        if (!ok || cancelled) break;
        const long long duration = a.durationSamples > 0 ? annotationTime(a.durationSamples, job.milliRate) : -1;
        ok = edfwrite_annotation_utf8(handle, annotationTime(a.sample - from, job.milliRate), duration,
                                      printableAscii(a.text).c_str()) == 0;
    }
    const bool closed = edfclose_file(handle) == 0;
    if (cancelled) {
        error = "the export was cancelled";
        return false;
    }
    if (!ok || !closed) {
        error = "cannot write " + path + " (the disk may be full)";
        return false;
    }
    // A full disk can go unnoticed until the buffered bytes are flushed: read the file's own
    // account of itself back, which fails unless every record is there.
    const auto check = std::make_unique<edf_hdr_struct>();
    const bool opened = edfopen_file_readonly(path.c_str(), check.get(), EDFLIB_DO_NOT_READ_ANNOTATIONS) == 0;
    const bool whole = opened && check->datarecords_in_file == records;
    if (opened) edfclose_file(check->handle);
    if (!whole) error = "cannot write " + path + " completely (the disk may be full)";
    return whole;
}

}  // namespace velundia
