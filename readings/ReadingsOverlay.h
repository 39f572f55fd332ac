#pragma once

#include "interaction/SamplingRate.h"
#include "output/PrintReport.h"
#include "readings/EventMarks.h"
#include "recording/Colour.h"
#include "view/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// The readings' colours: each its own, none of them a lead's default or the overlay's.
constexpr Colour MarkerColour = Colour::Yellow;          // event markers
constexpr Colour KeptIntervalColour = Colour{0xFFFF00};  // cyan: kept intervals
constexpr Colour MarchingColour = Colour{0x0080FF};      // orange: a marching caliper's ticks

// A marching caliper: every multiple of interval frames from anchor, both ways.
struct MarchingCaliper {
    int64_t anchor = 0;    // file frame
    int64_t interval = 0;  // frames
};

// What the readings draw over the traces of one picture, in the trace box's pixels.
struct ReadingsScene {
    const EventMarks* marks = nullptr;
    std::vector<MarchingCaliper> marching;
    int64_t firstVisible = 0;  // file frame at the left edge
    int32_t sweepNumerator = 1;
    int32_t sweepDenominator = 1;
    int traceWidth = 0;
    int traceHeight = 0;
    MilliRate rate = AssumedMilliRate;
    // Anything to draw at all: without it the picture is left exactly as it was.
    bool any() const { return (marks && !marks->empty()) || !marching.empty(); }
};

// Texts along one line, each at x from the left, that must not overlap: each stands on the first
// of `rows` text rows where it clears what stands before it by `gap`; where every row is taken,
// on the row whose last text ends first, and that text is shortened to end `gap` before it.
struct TextSlot {
    int x = 0;
    int width = 0;  // the whole text's
    int end = 0;    // where the row is taken up to (a kept interval's bar may reach past its text)
};
struct TextRowPlace {
    int row = 0;
    int room = -1;  // the width the text may take; -1: the whole text
};
std::vector<TextRowPlace> stackTexts(const std::vector<TextSlot>& texts, int rows, int gap);

// A mark's text as a canvas draws it: on its row, whole or shortened with "…" to fit before the
// next text on its row and before the picture's (or the page's) right edge.
struct MarkTextPlace {
    std::size_t mark = 0;  // index in the marks
    int row = 0;
    int x = 0, y = 0, width = 0;
    std::string shown;
    bool shortened = false;
};
// The texts of the markers and kept intervals the trace box shows, on up to three rows (the
// first where nothing crowds them), as drawReadings draws them, measured in the canvas's font.
std::vector<MarkTextPlace> markTextPlaces(const Canvas& canvas, const ReadingsScene& scene);
// The whole text of a shortened mark text under trace-box pixel (x, y), for its tooltip; empty
// when there is none.
std::string shortenedMarkTextAt(const ReadingsScene& scene, int x, int y);

// The thin solid pen, no brush and plain Arial 8 that the readings' lines and texts use.
void useReadingsTools(Canvas& canvas);

// Draws the marching ticks (dashed lines), the kept intervals (a line at each end, a bar near the
// top, their label and length above it) and the markers (a thin line, their text at the top of
// the box) that the view shows. The canvas's pen, brush and font are put back afterwards.
void drawReadings(Canvas& canvas, const ReadingsScene& scene);

// The same on the printed page, in black as everything on paper: each trace-box column at
// leftMargin + column x printScale, the lines over the rows' height, the pens the ruler's.
void drawReadingsOnPage(Canvas& page, const ReadingsScene& scene, const PrintGeometry& geometry);

// The markers and kept intervals of a calibrated page's stretch, in black as on the printed page:
// a line over the trace area at each (a kept interval's both ends) and the description at its top.
// Nothing on the twelve-lead layout, whose columns show other stretches.
void drawMarksOnCalibratedPage(Canvas& page, const EventMarks& marks, MilliRate rate, const PageSpan& span);

// A tick at the top of the overview strip for each column that holds a mark (frame x width /
// totalFrames), drawn once per column however many marks it holds.
void drawMarkTicks(Canvas& strip, const EventMarks& marks, int64_t totalFrames, int stripWidth);

}  // namespace velundia
