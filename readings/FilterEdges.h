#pragma once

#include "interaction/SamplingRate.h"
#include "output/PrintReport.h"
#include "recording/Colour.h"
#include "view/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

constexpr Colour FilterEdgeShade = Colour{0x303030};  // on the trace box's black

// A lead shown through a zero-phase filter whose start-up still shows near the recording's ends
// (filter/FilterDesign's zeroPhaseEdgeFrames): its display slot, the row centre the trace box
// keeps for it, and the frames from each end that the edge takes.
struct FilterEdge {
    int slot = 0;
    int rowCentre = 0;  // trace-box pixels
    int64_t frames = 0;
    std::string filter;  // the filter's description, for the tooltip
};

// The bands of one picture of the trace box.
struct FilterEdgeScene {
    std::vector<FilterEdge> edges;
    int64_t totalFrames = 0;   // of the recording
    int64_t firstVisible = 0;  // file frame at the left edge
    int32_t sweepNumerator = 1;
    int32_t sweepDenominator = 1;
    int traceWidth = 0;
    double rowHeight = 0;
    bool moveMode = false;
    MilliRate rate = AssumedMilliRate;

    bool any() const { return !edges.empty(); }
};

// On the trace box: each such lead's row shaded under its trace over file frames
// [0, frames) and [total - frames, total), where the box shows them.
void drawFilterEdges(Canvas& canvas, const FilterEdgeScene& scene);
// The same on the printed page: the page's rows, the columns scaled as it scales the trace box.
void drawFilterEdgesOnPage(Canvas& page, const FilterEdgeScene& scene, const PrintGeometry& g);

// On the calibrated page, whose rows share its trace area (rows of them, in slot order) and
// whose columns show span's frames at its own paper speed.
void drawFilterEdgesOnCalibratedPage(Canvas& page, const FilterEdgeScene& scene, const PageSpan& span, int rows);

// What the pointer at (x, y) of the trace box finds in a band: "Filter edge: frames 0-20730
// (0.000-20.731 s), HP 0.05 Hz" and why on a second line, or nothing outside every band.
std::string filterEdgeTip(const FilterEdgeScene& scene, int x, int y);

}  // namespace velundia
