// velundia-cli info: what the HEADER and CHANNEL DATA pages would show after opening FILE,
// with the counts, the default shown flags, colours and sample statistics.
#include "formats/ForeignFormats.h"
#include "interaction/SamplingRate.h"
#include "recording/ChannelDefaults.h"
#include "recording/ExportReader.h"
#include "recording/HeaderPage.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/FileProblems.h"
#include "tools/JsonWriter.h"
#include "tools/SectionOption.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velundia::cli {

namespace {

// The usage text handed to CommandLine together with the command name and its one positional FILE;
// the parser and usageError show it.
constexpr const char* InfoUsage = "usage: velundia-cli info FILE [--json] [--section-start S]";

// The store as the program holds it right after opening the file.
struct OpenedFile {
    // Allocated when the struct is built, so runInfo can hand *opened.recording to
    // installExportFile and loadSectionOf without checking for null.
    std::unique_ptr<Recording> recording = std::make_unique<Recording>();
    LeadSettings leads;
    std::vector<std::string> warnings;
    // runInfo starts this from the reader's message and rebuilds it from warnings, joined with ";
    // ", only when --section-start is not 0, because loading that section can add to warnings.
    std::string warning;  // all of them in one line
    // Set by foreignNotes; printJson writes a "format" field only when it holds a value, and both
    // printers pass it to shownHeaderPageValues.
    std::optional<ForeignNotes> foreign;  // a recording of another format
};

// Loaded samples are int16_t and the loop counter is an int, so a sum of at most 2^31 values of
// magnitude at most 32768 stays below 2^47 and fits in int64_t.
struct SampleStats {
    int64_t min = 0;  // raw sample units; 0 for a channel without loaded samples
    int64_t max = 0;
    int64_t sum = 0;
};

// Scans the channel's row over the loaded samples only, so the figures describe the loaded section
// rather than the whole file.
SampleStats statsOf(const Recording& recording, int channel) {
    SampleStats stats;
    const int16_t* row = recording.sampleMatrix.row(channel);
    // The guard comes before row[0] is read, so a store with no loaded samples gives all zeros.
    if (recording.loadedSamples <= 0) return stats;
    // Seeding min and max with the first sample, not 0, keeps an all-negative channel right: for
    // samples -5, -2, -9 the result is min -9, max -2, sum -16, where a seed of 0 would report max
    // 0.
    stats.min = stats.max = row[0];
    for (int s = 0; s < recording.loadedSamples; ++s) {
        stats.min = std::min<int64_t>(stats.min, row[s]);
        stats.max = std::max<int64_t>(stats.max, row[s]);
        stats.sum += row[s];
    }
    return stats;
}

// A file's text made safe for a terminal: each byte one character (Latin-1), control
// characters (C0, DEL, C1) as \xHH so that a hostile file cannot steer the terminal, and a
// backslash as \\ so that a name holding the text "\x0a" never reads as an escaped byte.
std::string terminalText(const std::string& bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // The backslash is tested first so that it is always doubled, even though it also falls in
        // the printable range.
        if (ch == '\\') {
            out += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            out += ch;
        } else if (b >= 0xA0) {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}

// Characters on screen of a UTF-8 text: every byte that does not continue a character.
std::size_t displayWidth(const std::string& text) {
    // Every byte except a UTF-8 continuation byte (10xxxxxx) counts as one column: "é" as 0xC3
    // 0xA9 counts 1, and the escape "\x1b" counts 4.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Pads with spaces up to width display columns; text that is already as wide or wider comes back
// whole, so an over-long cell widens its line instead of being cut: "abc" at width 6 becomes "abc
// ".
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t shown = displayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

// Keeps only the low 24 bits and prints them as six upper-case hex digits after "0x", so the top
// byte never shows; the 16-byte buffer fits the 8 characters and the terminator.
std::string hexColour(int32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(colour) & 0xFFFFFFu);
    return text;
}

// Writes three parts in turn: the header page as caption/value rows, the channel grid widened with
// derived columns, and the summary lines.
void printText(const OpenedFile& f, std::ostream& out) {
    const Recording& r = *f.recording;
    const auto& captions = headerPageCaptions();
    const auto values = shownHeaderPageValues(r.header, f.foreign);
    std::size_t captionWidth = 0;
    // The caption column is as wide as the longest caption in bytes; padding adds two spaces after
    // it.
    for (const char* caption : captions) captionWidth = std::max(captionWidth, std::string(caption).size());
    out << "HEADER\n";
    for (int row = 0; row < HeaderPageRows; ++row) {
        const auto k = static_cast<std::size_t>(row);
        // Only the values go through terminalText, because they come from the file; the captions
        // are written as they are.
        out << "  " << padded(captions[k], captionWidth + 2) << terminalText(values[k]) << '\n';
    }

    // The grid's columns, then what the program derives for each channel.
    std::vector<std::vector<std::string>> table;
    // Row 0 of the channel table is the heading row and row r holds channel r - 1, hence the
    // subtraction below.
    for (int row = 0; row < r.channelTable.rowCount(); ++row) {
        std::vector<std::string> line;
        for (int column = 0; column < ChannelTableColumns; ++column)
            line.push_back(terminalText(r.channelTable.cell(column, row)));
        const int channel = row - 1;
        // The heading row gets the names of the five derived columns so they line up with each
        // channel's values.
        if (row == 0) {
            line.insert(line.end(), {"shown", "colour", "min", "max", "sum"});
        } else {
            const SampleStats s = statsOf(r, channel);
            const auto k = static_cast<std::size_t>(channel);
            // f.leads.shown and f.leads.colour are indexed by channel, so they need an entry for
            // every table row after the heading.
            line.insert(line.end(), {f.leads.shown[k] ? "yes" : "no", hexColour(f.leads.colour[k].packed()), std::to_string(s.min),
                                     std::to_string(s.max), std::to_string(s.sum)});
        }
        table.push_back(std::move(line));
    }
    // Each column's width is its widest cell in display columns; a line with more cells than any
    // before it extends widths.
    std::vector<std::size_t> widths;
    for (const auto& line : table)
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], displayWidth(line[c]));
        }
    out << "\nCHANNEL DATA\n";
    for (const auto& line : table) {
        std::string text = " ";
        // Each cell is written after one space and padded to its width plus one. With widths 4 and
        // 3 and cells "I" and "x", the line becomes "  I     x   ", and the loop below trims it to
        // "  I     x".
        for (std::size_t c = 0; c < line.size(); ++c) text += ' ' + padded(line[c], widths[c] + 1);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out << text << '\n';
    }
    out << "\nchannels " << r.channelCount << ", shown " << r.shownCount << ", total samples " << r.totalSamples
        << ", loaded samples " << r.loadedSamples << ", amplitude divisor " << amplitudeDivisorFor(r.channelTable)
        << '\n';
    // When rate.assumed() is true, the reason text from samplingRateReason follows in parentheses;
    // otherwise nothing is added.
    const SamplingRate rate = recordingSamplingRate(r.channelTable, f.leads, r.channelCount);
    out << "sampling rate " << samplingRateText(rate.milliPerSecond) << " per second"
        << (rate.assumed() ? " (assumed: " + samplingRateReason(rate) + ")" : std::string()) << '\n';
    // The section line appears only for a section other than the default start of 0.
    if (r.sectionStart != 0) out << "section start " << r.sectionStart << '\n';
}

// Writes the same facts as printText as one JSON object, adding the raw header fields. Strings are
// not passed through terminalText here, because JsonWriter::quoted escapes them itself.
void printJson(const std::string& path, const OpenedFile& f, std::ostream& out) {
    const Recording& r = *f.recording;
    JsonWriter json(out);
    json.beginObject();
    json.field("file", path);
    if (f.foreign) json.field("format", f.foreign->format);

    json.key("header");
    json.beginObject();
    for (int i = 0; i < HeaderFieldCount; ++i)
        json.field(headerFieldInfo()[static_cast<std::size_t>(i)].name, headerFieldText(r.header, i));
    json.endObject();

    json.key("headerPage");
    json.beginArray();
    const auto values = shownHeaderPageValues(r.header, f.foreign);
    for (int row = 0; row < HeaderPageRows; ++row) {
        json.beginObject();
        json.field("caption", headerPageCaptions()[static_cast<std::size_t>(row)]);
        json.field("value", values[static_cast<std::size_t>(row)]);
        json.endObject();
    }
    json.endArray();

    json.field("channelCount", r.channelCount);
    json.field("shownCount", r.shownCount);
    json.field("totalSamples", r.totalSamples);
    json.field("loadedSamples", r.loadedSamples);
    json.field("sectionStart", r.sectionStart);
    json.field("amplitudeDivisor", amplitudeDivisorFor(r.channelTable));
    const SamplingRate rate = recordingSamplingRate(r.channelTable, f.leads, r.channelCount);
    json.key("samplingRate");
    // The rate is kept in thousandths, so it is divided to give per second: 256500 is written as
    // 256.5 and 500000 as 500.
    json.real(static_cast<double>(rate.milliPerSecond) / 1000.0);
    json.key("samplingRateAssumed");
    json.boolean(rate.assumed());

    // The JSON names for grid columns 1 and up: column c uses columnKeys[c - 1]. Column 0 is left
    // out, and each object carries "index" instead.
    static const char* const columnKeys[] = {"leadName", "gain", "lowPass", "highPass", "sampling", "scale", "colourName"};
    json.key("channels");
    json.beginArray();
    // Loops over channelCount rather than the table's rows; channel c reads table row c + 1, past
    // the heading row.
    for (int c = 0; c < r.channelCount; ++c) {
        const auto k = static_cast<std::size_t>(c);
        json.beginObject();
        json.field("index", c);
        for (int column = 1; column < ChannelTableColumns; ++column)
            json.field(columnKeys[column - 1], r.channelTable.cell(column, c + 1));
        // The colour is written as the packed integer here, while the text output shows it as hex.
        json.field("colour", f.leads.colour[k].packed());
        json.field("shown", f.leads.shown[k]);
        const SampleStats s = statsOf(r, c);
        json.field("min", s.min);
        json.field("max", s.max);
        json.field("sum", s.sum);
        json.endObject();
    }
    json.endArray();

    json.key("warnings");
    json.beginArray();
    // Each warning is a separate array entry, where the text output writes them as one joined line
    // on err.
    for (const std::string& w : f.warnings) json.value(w);
    json.endArray();
    json.endObject();
}

}  // namespace

// Parses the options, reads and installs the recording, loads the requested section, then writes
// either text or JSON. Failures return the exit code of the step that failed.
int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("info", InfoUsage, "FILE");
    line.add({"json", nullptr, "write JSON instead of text"});
    line.add({"section-start", "S", "first frame of the loaded section (0)"});
    // A value here means parsing has already settled the exit status, and it is returned as it is.
    if (const std::optional<int> done = line.parse(args, out, err)) return *done;
    const std::string& path = line.file();
    int64_t sectionStart = 0;
    if (line.isSet("section-start")) {
        std::string error;
        // A section start that cannot be parsed is reported through the usage error path, with the
        // parser's reason.
        if (!parseSectionStart(line.value("section-start"), sectionStart, error)) return line.usageError(err, error);
    }

    ReadResult read;
    // readRecording writes its own reason on err; nothing is printed to out.
    if (!readRecording(path, read, err)) return ExitFileProblem;
    OpenedFile opened;
    // The warnings are copied before installExportFile below consumes *read.file.
    opened.warnings = read.file->warnings;
    opened.warning = read.message;
    // foreignNotes uses the path and the identity from the read, which stay in read after the move
    // below.
    opened.foreign = foreignNotes(path, read.identity, false);
    installExportFile(std::move(*read.file), *opened.recording, opened.leads);
    // Loads the section at sectionStart into the store, appending any new warnings to
    // opened.warnings; a non-ExitOk status ends the command.
    const int section = loadSectionOf(path, read.identity, sectionStart, *opened.recording, opened.warnings, err);
    if (section != ExitOk) return section;
    if (sectionStart != 0) {
        // Rebuilds the one-line warning from the full list, e.g. {"a", "b"} becomes "a; b".
        opened.warning.clear();
        for (const std::string& w : opened.warnings) opened.warning += (opened.warning.empty() ? "" : "; ") + w;
    }

    // In JSON mode the warnings are part of the document and nothing goes to err; in text mode the
    // joined line goes to err first, so out holds only the report.
    if (line.isSet("json")) {
        printJson(path, opened, out);
    } else {
        if (!opened.warning.empty()) err << "velundia-cli: warning: " << path << ": " << opened.warning << '\n';
        printText(opened, out);
    }
    return ExitOk;
}

}  // namespace velundia::cli
