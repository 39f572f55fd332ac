#pragma once

#include "view/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// The study analysis's marks on the traces: a letter at a frame on one lead's row.
constexpr Colour StudyMarkColour = Colour{0xFF80C0};       // lavender: marks the reader accepted or corrected
constexpr Colour FoundStudyMarkColour = Colour{0xA05078};  // dim lavender: marks found by the program

struct TraceMark {
    int64_t frame = 0;    // file frame
    int fileChannel = 0;  // the lead's channel in the file
    std::string text;     // "S1", "S2", "A", "H", "V"
    bool below = false;   // written under the trace (stimuli) rather than above it
    bool byReader = false;
};

// The marks and where the shown leads' rows are, in the trace box's pixels.
struct TraceMarksScene {
    std::vector<TraceMark> marks;  // in frame order: those the box shows (a few columns either side)
    struct Row {
        int fileChannel = 0;
        int centre = 0;  // the row's baseline
    };
    std::vector<Row> rows;
    int rowHeight = 0;
    int64_t firstVisible = 0;
    int32_t sweepNumerator = 1;
    int32_t sweepDenominator = 1;
    int traceWidth = 0;
    bool any() const { return !marks.empty() && !rows.empty(); }
};

// Each visible mark on every shown row of its lead: a tick across the trace and its text, centred
// above the trace (A, H, V) or below it right of the tick (stimuli, clear of the artifact). A mark the reader accepted
// or corrected is bright with a solid tick; one found by the program is dim, its tick dotted and its text ends in "?".
// The canvas's pen, brush and font are put back afterwards.
void drawTraceMarks(Canvas& canvas, const TraceMarksScene& scene);

// The text a mark is written with.
std::string traceMarkText(const TraceMark& mark);

// The mark whose tick is nearest to column x, within `reach` pixels, on a row of its lead whose
// band (half a row either side of its baseline) holds y; -1 when none.
int traceMarkAt(const TraceMarksScene& scene, int x, int y, int reach);

}  // namespace velundia
