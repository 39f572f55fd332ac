/*
 * Builds EDF+ annotation TALs and places them into a file EDFlib has already written. Texts are
 * cleaned one code point at a time into UTF-8, with control codes turned into spaces. Onsets and
 * durations become 100 ns units and are written as decimal seconds. edfAnnotationSignalsFor and
 * placeEdfAnnotations fill records the same way: in order, each TAL whole, with the budget keeping
 * room for EDFlib's time-keeping TAL. placeEdfAnnotations checks that the header is laid out as
 * EDFlib writes it, gives the reserved bytes to the first annotation signal, and rewrites every
 * record's annotation area.
 */
#include "output/EdfAnnotations.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace velundia {

namespace {

// Onsets and durations are counted in these units before being written as seconds with up to 7
// decimals.
constexpr int64_t TimeUnitsPerSecond = 10000000;  // EDF+ onsets to 100 ns
// The longest time-keeping TAL EDFlib writes: "+", 12 digits, ".", 7 digits, "\x14\x14\0".
constexpr int64_t TimekeepingBound = 24;

// Encodes one code point as 1 to 4 UTF-8 bytes; U+00E9 gives 0xC3, 0xA9.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code point at text[i] and its length; U+FFFD and 1 for a byte that begins no UTF-8 character.
uint32_t codePointAt(const std::string& text, std::size_t i, std::size_t& length) {
    // Reads past i only after checking that the sequence's bytes lie inside the text.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    length = 1;
    if (lead < 0x80) return lead;
    // The lead byte decides the length: 0xF0..0xF4 start 4 bytes, other leads from 0xE0 up start
    // 3, and 0xC2..0xDF start 2. Leads 0x80..0xC1 give 0, and so U+FFFD.
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // A sequence cut off by the text's end gives U+FFFD with length 1, so the next byte is read
    // afresh.
    if (n == 0 || i + n > text.size()) return 0xFFFD;
    // Keeps the lead's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4. C3 A9 gives 0x03 <<
    // 6 | 0x29 = 0xE9.
    uint32_t code = lead & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0xFFFD;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms (below the least value for their length), values past U+10FFFF and surrogates
    // give U+FFFD.
    if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
    length = n;
    return code;
}

// C0 codes, DEL and the C1 codes.
bool controlCode(uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// Whole seconds, then the fraction to 7 digits with trailing zeros dropped. For 12345000 units,
// the fraction 2345000 is read from "12345000" without its leading 1, trimmed to "2345", giving
// "1.2345".
std::string talSeconds(int64_t units) {
    std::string text = std::to_string(units / TimeUnitsPerSecond);
    if (const int64_t part = units % TimeUnitsPerSecond; part != 0) {
        std::string digits = std::to_string(TimeUnitsPerSecond + part).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

// Frames at the rate in 100 ns units, rounded to the nearest.
int64_t timeUnits(int64_t frames, int64_t milliRate) {
    // Frames x 10^10 / milliRate, with half the divisor added to round. One frame at 500/s
    // (500000) gives 20000 units, 2 ms.
    return (frames * (TimeUnitsPerSecond * 1000) + milliRate / 2) / milliRate;
}

// How many records the TALs take, placed in order, each whole in one record of `room` bytes;
// -1 when one of them is larger than a record.
int64_t recordsTaken(const std::vector<std::string>& tals, int64_t room) {
    // used starts at room, so the first TAL opens a record. TALs of 50, 50 and 30 bytes in a room
    // of 90 take two records (50 | 50 + 30), and no TALs take none.
    int64_t records = 0, used = room;
    for (const std::string& tal : tals) {
        const auto size = static_cast<int64_t>(tal.size());
        if (size > room) return -1;
        if (used + size > room) {
            ++records;
            used = 0;
        }
        used += size;
    }
    return records;
}

// Bytes of the first annotation signal when that many annotation signals are reserved and the others keep
// one sample.
int64_t firstSignalBytes(int annotationSignals) {
    // The first signal gets its own 114 bytes and those of the others, less the 2 bytes each of
    // them keeps: 3 signals give 342 - 4 = 338 bytes.
    return static_cast<int64_t>(annotationSignals) * EdfAnnotationSignalBytes - 2 * (static_cast<int64_t>(annotationSignals) - 1);
}

struct EdfFileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// Reads a fixed-width ASCII header field as a number; a field holding no number reads as 0.
int64_t numberAt(const std::string& header, std::size_t at, std::size_t width) {
    return std::strtoll(header.substr(at, width).c_str(), nullptr, 10);
}

}  // namespace

// Each code point is decoded, a control code is replaced by a space, and the result is re-encoded;
// only spaces are trimmed at the ends.
std::string edfAnnotationText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0, length = 1; i < text.size(); i += length) {
        const uint32_t code = codePointAt(text, i, length);
        appendUtf8(out, controlCode(code) ? ' ' : code);
    }
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "marker";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// The onset counts from the export's first frame, plus startOffset, and a duration is written only
// when it is above 0. Frame from + 1 at 500/s with offset 0 gives "+0.002\x14text\x14\0".
std::string edfTal(const ExportAnnotation& note, int64_t from, int64_t milliRate, int64_t startOffset) {
    std::string tal = "+" + talSeconds(startOffset + timeUnits(note.sample - from, milliRate));
    if (note.durationSamples > 0) tal += "\x15" + talSeconds(timeUnits(note.durationSamples, milliRate));
    tal += "\x14" + edfAnnotationText(note.text) + "\x14";
    tal += '\0';
    return tal;
}

// Tries 1, 2 ... signals in turn and returns the first that fits, so an empty list gives 1. Each
// record's room is the first signal's bytes less TimekeepingBound, which keeps space for the
// time-keeping TAL that placeEdfAnnotations keeps at the front of each record.
int edfAnnotationSignalsFor(const std::vector<std::string>& tals, int64_t records) {
    for (int annotationSignals = 1; annotationSignals <= EdfMostAnnotationSignals; ++annotationSignals) {
        const int64_t taken = recordsTaken(tals, firstSignalBytes(annotationSignals) - TimekeepingBound);
        if (taken >= 0 && taken <= records) return annotationSignals;
    }
    return 0;
}

bool placeEdfAnnotations(const std::string& path, int annotationSignals, const std::vector<std::string>& tals, bool unknownStart,
                         std::string& error) {
    // The file is opened for update so the header and the annotation areas can be rewritten in
    // place; the closer closes it on every early return.
    std::unique_ptr<std::FILE, EdfFileCloser> file(std::fopen(path.c_str(), "r+b"));
    const auto fail = [&](const std::string& why) {
        error = "cannot write the annotations of " + path + ": " + why;
        return false;
    };
    if (!file) return fail("it cannot be opened again");
    std::string header(256, '\0');
    if (std::fread(header.data(), 1, 256, file.get()) != 256) return fail("its header cannot be read");
    // EDF's fixed header fields: the header's length in bytes at 184, the data records at 236 and
    // the signals at 252.
    const int64_t ns = numberAt(header, 252, 4), headerBytes = numberAt(header, 184, 8),
                  records = numberAt(header, 236, 8);
    // Any other layout means this is not the file EDFlib wrote, and nothing in it is changed.
    if (ns < annotationSignals || ns > 4096 || headerBytes != 256 * (ns + 1) || records < 1)
        return fail("its header is not EDFlib's");
    header.resize(static_cast<std::size_t>(headerBytes));
    if (std::fread(header.data() + 256, 1, header.size() - 256, file.get()) != header.size() - 256)
        return fail("its header cannot be read");

    // The annotation signals are the last ones, of 57 samples each.
    const auto samplesAt = [&](int64_t s) { return static_cast<std::size_t>(256 + ns * 216 + s * 8); };
    int64_t dataBytes = 0;
    // The last annotationSignals signals must be exactly those labelled "EDF Annotations " and
    // must hold 57 samples each. The other signals' bytes, which come first in every record, are
    // summed. samplesAt points at the samples-per-record field, past the 216 bytes per signal of
    // the fields before it.
    for (int64_t s = 0; s < ns; ++s) {
        const bool annotation = s >= ns - annotationSignals;
        const bool labelled = header.compare(static_cast<std::size_t>(256 + s * 16), 16, "EDF Annotations ") == 0;
        const int64_t samples = numberAt(header, samplesAt(s), 8);
        if (annotation != labelled || (annotation && samples * 2 != EdfAnnotationSignalBytes))
            return fail("its annotation signals are not EDFlib's");
        if (!annotation) dataBytes += samples * 2;
    }
    // The annotation bytes per record stay what EDFlib reserved; only their split between the
    // signals changes.
    const int64_t reserved = static_cast<int64_t>(annotationSignals) * EdfAnnotationSignalBytes;
    for (int64_t k = 0; k < annotationSignals; ++k) {
        // The first signal gets firstSignalBytes/2 samples and the others 1 each. With 3 signals
        // that is 169 + 1 + 1 = 171 samples, 342 bytes as before, so every record keeps its size.
        std::string field = std::to_string(k == 0 ? firstSignalBytes(annotationSignals) / 2 : 1);
        field.resize(8, ' ');
        header.replace(samplesAt(ns - annotationSignals + k), 8, field);
    }
    if (unknownStart) {
        // "Startdate 01-JAN-1985 ..." becomes "Startdate X ...": a date EDFlib had to put there.
        std::string recording = header.substr(88, 80);
        // Only the date token is replaced; whatever follows it in the field is kept, and the field
        // is padded back to 80.
        if (recording.rfind("Startdate ", 0) == 0) {
            const std::size_t end = recording.find(' ', 10);
            recording = "Startdate X" + (end == std::string::npos ? std::string() : recording.substr(end));
            recording.resize(80, ' ');
            header.replace(88, 80, recording);
        }
    }
    // The header is written back before any record is touched.
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), file.get()) != header.size())
        return fail("its header cannot be written");

    const int64_t recordBytes = dataBytes + reserved;
    const int64_t firstBytes = firstSignalBytes(annotationSignals);
    std::string area(static_cast<std::size_t>(reserved), '\0');
    std::size_t next = 0;
    for (int64_t r = 0; r < records; ++r) {
        // Each record's annotation area is its end, after its data bytes.
        const long offset = static_cast<long>(headerBytes + r * recordBytes + dataBytes);
        if (std::fseek(file.get(), offset, SEEK_SET) != 0 ||
            std::fread(area.data(), 1, area.size(), file.get()) != area.size())
            return fail("a data record cannot be read");
        // The time-keeping TAL EDFlib wrote: "+onset\x14\x14", then the record's annotations.
        const std::size_t kept = area.find("\x14\x14");
        // The time-keeping TAL must end inside the first signal's bytes, with room left for its
        // closing 0.
        if (kept == std::string::npos || kept + 2 >= static_cast<std::size_t>(firstBytes))
            return fail("a data record has no time-keeping annotation");
        // Keeps the time-keeping TAL and closes it with a 0 byte. Whole TALs are then added in
        // order while they fit in the first signal's bytes; a TAL that does not fit waits for the
        // next record.
        std::string placed = area.substr(0, kept + 2);
        placed += '\0';
        while (next < tals.size() && static_cast<int64_t>(placed.size() + tals[next].size()) <= firstBytes)
            placed += tals[next++];
        // Zeros fill the rest of the area, including the single samples of the other signals.
        placed.resize(area.size(), '\0');
        if (std::fseek(file.get(), offset, SEEK_SET) != 0 ||
            std::fwrite(placed.data(), 1, placed.size(), file.get()) != placed.size())
            return fail("a data record cannot be written");
    }
    // Any TAL left over after the last record fails the whole placement.
    if (next != tals.size()) return fail(std::to_string(tals.size() - next) + " of them do not fit");
    // release hands the file to fclose here, so the closer does not close it again; a failed flush
    // or close is reported.
    if (std::fflush(file.get()) != 0 || std::fclose(file.release()) != 0) return fail("the file cannot be written");
    return true;
}

}  // namespace velundia
