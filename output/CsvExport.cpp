/*
 * Writes a stretch of a recording's frames as CSV text: an optional filters comment line, a header
 * line of quoted lead names, then one CRLF line per frame with its time and each channel's value,
 * either the raw integer or the sample divided by the channel's raw units per millivolt. Frames
 * are read from the FrameSource in fixed blocks, and each block's lines are built in one string
 * and written with one fwrite. The progress callback is asked before each block and can stop the
 * export. csvQuoted, csvTextCell and plainNumber shape the header cells so that spreadsheets read
 * them as text.
 */
#include "output/CsvExport.h"

#include "filter/AppliedFiltering.h"
#include "recording/FileText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

namespace velundia {

namespace {

// Frames read and written per step: at 80 channels one step builds 81,920 values into one line
// buffer.
constexpr int64_t CsvFramesPerStep = 1024;  // a line buffer of a few hundred kilobytes at 80 channels

// Closes the file on every early return; the success path releases the pointer and closes it
// itself so that the close result can be checked.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// The shortest fixed-point text that reads back as the same double: no exponent, '.' always.
void appendNumber(std::string& line, double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    line.append(text, result.ptr);
}

void appendInteger(std::string& line, int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    line.append(text, result.ptr);
}

// A lead name as the CSV header carries it: the file's Latin-1 as UTF-8, every control code
// (below 32, DEL, and 0x80..0x9F, Latin-1's own control codes) a space, as the window shows it.
std::string csvLeadName(const ChannelRecord& channel) {
    std::string name = trimmedLeadName(channel);
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || (b >= 0x7F && b <= 0x9F)) c = ' ';
    }
    return fileTextUtf8(name);
}

// "as shown": a first line, beginning with "#" and holding no comma (one cell), that names
// everything each column's values went through; empty as recorded.
std::string shownFiltersLine(const RecordingExport& job) {
    // With no active filter the line is empty, so the file begins directly with the time_s header.
    if (std::none_of(job.filters.begin(), job.filters.end(), [](const LeadFilter& f) { return f.active(); })) return {};
    std::string line = "# filters as shown per column (the recording's band and the display filter):";
    // milliRate is in thousandths, e.g. 250000 gives 250.0 samples per second.
    const double rate = static_cast<double>(job.milliRate) / 1000.0;
    for (std::size_t c = 0; c < job.channels.size(); ++c) {
        const ChannelRecord& channel = job.channels[c];
        std::string name = csvLeadName(channel);
        // Commas become spaces so that the whole line stays one cell.
        std::replace(name.begin(), name.end(), ',', ' ');
        // A channel past the end of filters gets a default LeadFilter, which is inactive, so it is
        // marked as recorded.
        const LeadFilter shown = c < job.filters.size() ? job.filters[c] : LeadFilter{};
        const std::string text =
            edfPrefilterText(appliedFiltering(channel.highPass.text(), channel.lowPass.text(), shown, rate));
        line += (c == 0 ? " " : "; ") + name + " " + (text.empty() ? "none stated" : text) +
                (shown.active() ? "" : " (as recorded)");
    }
    return line + "\r\n";
}

}  // namespace

bool plainNumber(const std::string& text) {
    // An optional leading sign, then only digits and at most one point; at least one digit is
    // needed, so "-" and "+." are false while "+.5" is true.
    std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

std::string csvTextCell(const std::string& text) {
    static constexpr char Leading[] = {'=', '+', '-', '@', '\t', '\r'};
    const bool formula =
        !text.empty() && std::find(std::begin(Leading), std::end(Leading), text[0]) != std::end(Leading);
    // For example "-5" stays as it is, but "-V1" becomes "'-V1".
    return formula && !plainNumber(text) ? "'" + text : text;
}

std::string csvQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Each inner quote is doubled: a"b becomes "a""b" once wrapped.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

bool writeCsv(FrameSource& source, const RecordingExport& job, bool raw, const std::string& path,
              const ExportProgress& progress, std::string& error) {
    const int channels = source.channelCount();
    // perMv and the header are built from job.channels while each frame holds channelCount values,
    // so the two counts must agree.
    if (static_cast<int>(job.channels.size()) != channels) {
        error = "the recording's channels do not match its frames";
        return false;
    }
    int64_t from = job.from, to = job.to;
    if (!exportStretch(source.frameCount(), from, to, error) || !heldStretch(source, from, to, error)) return false;

    // Cleared so that the message reports fopen's own error.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path + ": " + std::generic_category().message(errno);
        return false;
    }
    std::string line = shownFiltersLine(job);
    line += "time_s";
    std::vector<double> perMv;
    for (const ChannelRecord& channel : job.channels) {
        line += "," + csvQuoted(csvTextCell(csvLeadName(channel)));
        perMv.push_back(rawUnitsPerMillivolt(channel));
    }
    line += "\r\n";

    // Clamped to 1 so that the division below never divides by zero; frame 500 at 250000 gives 500
    // * 1000 / 250000 = 2.0 s.
    const double rate = static_cast<double>(std::max<int64_t>(job.milliRate, 1));
    std::vector<int16_t> frames;
    bool ok = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    for (int64_t first = from; ok && first < to; first += CsvFramesPerStep) {
        if (progress && !progress(first - from, to - from)) {
            error = "the export was cancelled";
            return false;
        }
        int64_t last = std::min(first + CsvFramesPerStep, to);
        if (!source.read(first, last, frames, error)) return false;
        // The file was cut while it is read: its last whole frame ends the export.
        if (source.framesHeld() < last) to = last = std::max(first, source.framesHeld());
        line.clear();
        for (int64_t s = first; s < last; ++s) {
            appendNumber(line, static_cast<double>(s) * 1000.0 / rate);
            // Frames are interleaved: frame s holds its channels one after another, starting at (s
            // - first) * channels.
            const int16_t* frame = frames.data() + (s - first) * channels;
            for (int c = 0; c < channels; ++c) {
                line += ',';
                if (raw)
                    appendInteger(line, frame[c]);
                else
                    appendNumber(line, frame[c] / perMv[static_cast<std::size_t>(c)]);
            }
            line += "\r\n";
        }
        ok = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    }
    if (ok && endedEarly(source, job.to)) {
        // A comment line after the last frame, with no comma, so that it stays one cell.
        line = "# the recording's file ends after this frame (frame " + std::to_string(to - 1) +
               "); its header states " + std::to_string(source.frameCount()) + " frames\r\n";
        ok = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    }
    ok = ok && std::fflush(file.get()) == 0;
    // Releasing first keeps the deleter from closing the stream a second time.
    const bool closed = std::fclose(file.release()) == 0;
    if (!ok || !closed) {
        error = "cannot write " + path + " completely (the disk may be full)";
        return false;
    }
    return true;
}

}  // namespace velundia
