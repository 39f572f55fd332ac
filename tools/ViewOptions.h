#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velundia::cli {

// The view options shared by `render` and `print`, as given on the command line.
struct ViewOptions {
    std::string file;
    int traceWidth = 620;   // --size WxH
    int traceHeight = 341;
    int sweepNumerator = 1;  // --sweep 0.25|0.5|1|2|4
    int sweepDenominator = 1;
    int globalGain = 25;  // --gain 1..50
    int firstSample = 0;  // --pos N, clamped to the scroll range
    int brushWidth = 1;   // --brush 1..5
    bool roundBrush = false;  // --round
    bool clipping = false;    // --clip
    bool ruler = true;        // --no-ruler
    // Channels as given: a number counted from 0 (0 = the first in the file) or a lead name;
    // loadViewScene finds them in the file.
    bool shownGiven = false;  // --shown I,J,...
    std::vector<std::string> shown;
    std::vector<std::pair<std::string, int>> leadGainSteps;  // --lead-gain C=STEP
    std::vector<std::pair<std::string, int>> clipWidths;     // --clip-width C=W
    std::vector<std::pair<std::string, int32_t>> colours;    // --colour C=0xBBGGRR
    struct MeasureSpec {
        int x1, x2, y;
    };
    std::vector<MeasureSpec> measures;  // --measure X1,X2,Y
    bool greyBack = false;              // --grey-back
    bool axis = false;                  // --axis: the time axis and the 1 mV bars
    bool overview = false;              // --overview
    std::string overviewLead;           // --overview-lead I; empty: the program's default
    int stripWidth = 643;               // --strip WxH
    int stripHeight = 56;
    bool twelveLead = false;            // --twelve
    std::vector<std::pair<int, int>> calibration;  // --cal N=POS
    int64_t sectionStart = 0;  // --section-start S: first file frame of the loaded section
};

class CommandLine;

// Registers the view options with a subcommand's command line, one table for all of them.
void addViewOptions(CommandLine& line);

// The recording and the view options from a parsed command line; false with a one-line reason
// for a value out of range. Nothing is opened: what fits the file is checked by loadViewScene.
bool readViewOptions(const CommandLine& line, ViewOptions& options, std::string& error);

}  // namespace velundia::cli
