/*
 * Turns the view options of a command line into a ViewOptions value through one table, where each
 * entry pairs an option's declaration with a reader that parses one value (or the bare flag) and
 * writes the fields it owns. addViewOptions registers every declaration from that table, and
 * readViewOptions later walks the same table in the same order, calling a reader once for each
 * value given, or once for a set flag. The readers check only form and ranges; most channel
 * references stay text here and are matched to the file later. The first reader that fails stops
 * the reading and leaves its one-line reason in error.
 */
#include "tools/ViewOptions.h"

#include "interaction/Measurement.h"
#include "tools/CommandLine.h"
#include "tools/NumberText.h"
#include "tools/SectionOption.h"
#include "view/TraceGeometry.h"
#include "view/ViewControls.h"

#include <algorithm>
#include <type_traits>

namespace velundia::cli {

namespace {

constexpr int MaxPictureSide = 4096;  // pixels; keeps a surface within 64 MB
// Upper bound in pixels for the overview strip's height; its width shares MaxPictureSide.
constexpr int MaxStripHeight = 1024;

// Every reader parses through here with base 10, except parseColour, which asks for base 16 after
// an "0x" prefix.
bool parseInt(const std::string& text, int& value, int base = 10) { return parseNumber(text, value, base); }

// "W" "x" "H" with both in range.
bool parseSize(const std::string& text, int maxWidth, int maxHeight, int& width, int& height) {
    // Splits at the first 'x', so "620x341" gives width 620 and height 341; a text without 'x', or
    // a side outside 1..max, fails.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && width >= 1 &&
           width <= maxWidth && height >= 1 && height <= maxHeight;
}

// "A" separator "B".
bool parsePair(const std::string& text, char separator, std::string& first, std::string& second) {
    // Splits at the first separator only, so "V1=3=4" gives "V1" and "3=4", and the second part
    // then fails as a number.
    const std::size_t at = text.find(separator);
    if (at == std::string::npos) return false;
    first = text.substr(0, at);
    second = text.substr(at + 1);
    return true;
}

// Comma-separated whole numbers; an empty text is an empty list.
bool parseList(const std::string& text, std::vector<int>& values) {
    values.clear();
    if (text.empty()) return true;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        int v = 0;
        // The length comma - from takes the piece up to, not including, the comma, and npos takes
        // the rest, so "10,20,5" gives {10, 20, 5}.
        if (!parseInt(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from), v)) return false;
        values.push_back(v);
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

// 0xBBGGRR in hexadecimal, or a decimal number.
bool parseColour(const std::string& text, int32_t& colour) {
    int value = 0;
    // The prefix needs a digit after it (size above 2); "0x0000FF" is read in base 16 as 255, and
    // the range check keeps the value within the 24 bits of BBGGRR.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!(hex ? parseInt(text.substr(2), value, 16) : parseInt(text, value))) return false;
    if (value < 0 || value > 0xFFFFFF) return false;
    colour = value;
    return true;
}

// Each accepted --sweep text with its ratio numerator/denominator, so "0.25" is 1/4; only these
// exact texts match, and "0.50" is rejected.
struct Sweep {
    const char* text;
    int numerator, denominator;
};
constexpr Sweep Sweeps[] = {{"0.25", 1, 4}, {"0.5", 1, 2}, {"1", 1, 1}, {"2", 2, 1}, {"4", 4, 1}};

// A channel as given: a whole number from 0, or a lead name (not empty, not a negative number).
bool channelText(const std::string& text) {
    // Only an empty text or a negative number fails: "3" passes as a number, "HIS d" passes as a
    // lead name, "-1" fails.
    int number = 0;
    return !text.empty() && (!parseInt(text, number) || number >= 0);
}

// Parses "C=N" for the per-channel options, checks N within [low, high] and appends (C, N). With
// Channel as std::string the channel stays text for lookup by name later; with int, as --cal uses
// it, a lead name passes channelText but is then rejected with its own message. "V1=3" under
// --lead-gain gives ("V1", 3); "2=1" under --cal gives (2, 1).
template <class Channel>
bool channelValue(const std::string& option, const std::string& value, int low, int high,
                  std::vector<std::pair<Channel, int>>& into, std::string& error) {
    std::string channel, number;
    int v = 0;
    if (!parsePair(value, '=', channel, number) || !channelText(channel) || !parseInt(number, v) || v < low ||
        v > high) {
        error = option + " takes C=N with a channel C (counted from 0, or a lead name) and N in " +
                std::to_string(low) + ".." + std::to_string(high) + ", not '" + value + "'";
        return false;
    }
    if constexpr (std::is_same_v<Channel, int>) {
        int c = 0;
        if (!parseInt(channel, c)) {
            error = option + " takes N=POS with a number N, not '" + value + "'";
            return false;
        }
        into.emplace_back(c, v);
    } else {
        into.emplace_back(channel, v);
    }
    return true;
}

// Comma-separated channels as given; an empty text is an empty list.
bool parseChannelList(const std::string& text, std::vector<std::string>& channels) {
    // Each piece is kept as text and must pass channelText, so an empty piece, as in "0,,2", fails
    // the whole list.
    channels.clear();
    if (text.empty()) return true;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        channels.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (!channelText(channels.back())) return false;
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

// One view option: its name, value and help line, and how a value (or the flag) sets the options.
// A value option may be given more than once; its values are read in the order given.
struct ViewOption {
    // Name, value name and help line for CommandLine; a null valueName marks a flag that takes no
    // value.
    OptionSpec declaration;
    // Parses one value into the options, or returns false with the reason in error; the
    // captureless lambdas below convert to this plain function pointer.
    bool (*read)(const std::string& value, ViewOptions& options, std::string& error);
};

// The order of entries is both the order of registration and the order readViewOptions applies
// them.
const ViewOption ViewOptionTable[] = {
    {{"size", "WxH", "trace box size in pixels (620x341)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         if (parseSize(v, MaxPictureSide, MaxPictureSide, o.traceWidth, o.traceHeight)) return true;
         e = "--size takes WxH with sides 1.." + std::to_string(MaxPictureSide) + ", not '" + v + "'";
         return false;
     }},
    {{"strip", "WxH", "overview strip size in pixels (643x56)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         if (parseSize(v, MaxPictureSide, MaxStripHeight, o.stripWidth, o.stripHeight)) return true;
         e = "--strip takes WxH (width 1.." + std::to_string(MaxPictureSide) + ", height 1.." +
             std::to_string(MaxStripHeight) + "), not '" + v + "'";
         return false;
     }},
    {{"sweep", "0.25|0.5|1|2|4", "sweep ratio (1)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         // Linear look-up by exact text in Sweeps; the first match sets both parts of the ratio.
         for (const Sweep& s : Sweeps)
             if (v == s.text) {
                 o.sweepNumerator = s.numerator;
                 o.sweepDenominator = s.denominator;
                 return true;
             }
         e = "--sweep must be 0.25, 0.5, 1, 2 or 4, not '" + v + "'";
         return false;
     }},
    {{"gain", "1..50", "global gain divisor (25)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         // The parse writes globalGain first and the range is checked after, so 0 or 51 is refused
         // with the reason.
         if (parseInt(v, o.globalGain) && o.globalGain >= 1 && o.globalGain <= 50) return true;
         e = "--gain must be a divisor 1..50, not '" + v + "'";
         return false;
     }},
    {{"pos", "N", "first sample shown, clamped to the scroll range (0)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         // No range check here: the scroll range depends on the file, so loadViewScene clamps a
         // negative or too-large position.
         if (parseInt(v, o.firstSample)) return true;
         e = "--pos must be a sample number, not '" + v + "'";
         return false;
     }},
    {{"section-start", "S", "first frame of the loaded section (0)"},
     [](const std::string& v, ViewOptions& o, std::string& e) { return parseSectionStart(v, o.sectionStart, e); }},
    {{"brush", "1..5", "brush width (1)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         if (parseInt(v, o.brushWidth) && o.brushWidth >= 1 && o.brushWidth <= 5) return true;
         e = "--brush must be 1..5, not '" + v + "'";
         return false;
     }},
    {{"round", nullptr, "round brush"},
     [](const std::string&, ViewOptions& o, std::string&) { return o.roundBrush = true; }},
    {{"clip", nullptr, "clipping on"},
     [](const std::string&, ViewOptions& o, std::string&) { return o.clipping = true; }},
    {{"no-ruler", nullptr, "no ruler below the traces"},
     [](const std::string&, ViewOptions& o, std::string&) {
         // A flag that clears a field: the ruler is on unless --no-ruler is given.
         o.ruler = false;
         return true;
     }},
    {{"shown", "I,J,...",
      "the channels shown, counted from 0 (0 = first in the file) or lead names (an empty list: none)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         // An empty value is an empty list that still sets shownGiven, so "--shown ''" shows no
         // channel, which differs from not giving --shown at all.
         if (parseChannelList(v, o.shown)) {
             o.shownGiven = true;
             return true;
         }
         e = "--shown takes channels I,J,... counted from 0 or lead names, not '" + v + "'";
         return false;
     }},
    {{"lead-gain", "C=STEP", "gain step 0..7 of channel C (counted from 0, or a lead name) (repeatable)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         // Steps are held to 0..7 because loadViewScene uses the step as an index into GainTable.
         return channelValue("--lead-gain", v, 0, 7, o.leadGainSteps, e);
     }},
    {{"clip-width", "C=W", "clip width 10..200 of channel C (counted from 0, or a lead name) (repeatable)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         return channelValue("--clip-width", v, 10, 200, o.clipWidths, e);
     }},
    {{"colour", "C=0xBBGGRR", "colour of channel C (counted from 0, or a lead name) (repeatable)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         std::string channel, colour;
         int32_t bgr = 0;
         // The colour is kept with its channel text; the channel is resolved against the file
         // later.
         if (parsePair(v, '=', channel, colour) && channelText(channel) && parseColour(colour, bgr)) {
             o.colours.emplace_back(channel, bgr);
             return true;
         }
         e = "--colour takes C=0xBBGGRR with a channel C counted from 0 or a lead name, not '" + v + "'";
         return false;
     }},
    {{"measure", "X1,X2,Y", "a measurement in trace-box pixels (repeatable)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         std::vector<int> n;
         if (parseList(v, n) && n.size() == 3) {
             // Keeps one entry of MaxMeasurements free: were it 10, the ninth measure is accepted
             // (8 + 1 < 10) and the tenth refused (9 + 1 >= 10).
             if (o.measures.size() + 1 >= std::size_t(MaxMeasurements)) {
                 e = "--measure: at most " + std::to_string(MaxMeasurements - 1) + " measurements";
                 return false;
             }
             o.measures.push_back({n[0], n[1], n[2]});
             return true;
         }
         e = "--measure takes X1,X2,Y in trace-box pixels, not '" + v + "'";
         return false;
     }},
    {{"grey-back", nullptr, "grey background behind the numbers"},
     [](const std::string&, ViewOptions& o, std::string&) { return o.greyBack = true; }},
    {{"axis", nullptr, "a time axis (seconds, clock time) and a 1 mV bar per lead"},
     [](const std::string&, ViewOptions& o, std::string&) { return o.axis = true; }},
    {{"overview", nullptr, "the overview strip instead of the trace box"},
     [](const std::string&, ViewOptions& o, std::string&) { return o.overview = true; }},
    {{"overview-lead", "I", "the channel of the overview strip, counted from 0 (0 = first in the file) or a lead name"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         // Kept as text; an empty overviewLead means the option was not given, and the program's
         // default lead then stays.
         if (channelText(v)) {
             o.overviewLead = v;
             return true;
         }
         e = "--overview-lead must be a channel counted from 0 or a lead name, not '" + v + "'";
         return false;
     }},
    {{"twelve", nullptr, "the twelve-lead sheet"},
     [](const std::string&, ViewOptions& o, std::string&) { return o.twelveLead = true; }},
    {{"cal", "N=POS", "calibration position 0..2 of sheet lead N, counted from 0 (0 = I .. 11 = V6) (repeatable)"},
     [](const std::string& v, ViewOptions& o, std::string& e) {
         // Channel N must be a number and POS within 0..2; back() is the pair channelValue just
         // appended, and channelText has already refused a negative N, so only N >= SheetLeads is
         // left to refuse.
         if (!channelValue("--cal", v, 0, 2, o.calibration, e)) return false;
         if (o.calibration.back().first < SheetLeads) return true;
         e = "--cal takes a sheet lead 0.." + std::to_string(SheetLeads - 1) + ", not '" + v + "'";
         return false;
     }},
};

}  // namespace

// Registers each declaration in table order, so one table serves both registration and reading.
void addViewOptions(CommandLine& line) {
    for (const ViewOption& option : ViewOptionTable) line.add(option.declaration);
}

bool readViewOptions(const CommandLine& line, ViewOptions& options, std::string& error) {
    // The recording's path, taken as given; nothing is opened here.
    options.file = line.file();
    for (const ViewOption& option : ViewOptionTable) {
        // A flag's reader runs once with an empty value, and only when the flag is set.
        if (option.declaration.valueName == nullptr) {
            if (line.isSet(option.declaration.name) && !option.read(std::string(), options, error)) return false;
            continue;
        }
        // A value option's reader runs once per value in the order given, so for --size the last
        // value wins, while repeatable options add one entry each.
        for (const std::string& value : line.values(option.declaration.name))
            if (!option.read(value, options, error)) return false;
    }
    return true;
}

}  // namespace velundia::cli
