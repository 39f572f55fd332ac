/*
 * Shades the stretches at each end of the recording where a lead's zero-phase filter start-up
 * still shows, on the trace box, on the printed page and on the calibrated page, and names the
 * band under the pointer. bandsOf gives each edge's two frame ranges; columnsOf turns them into
 * clamped trace-box columns for the screen, the page and the tooltip.
 */
#include "readings/FilterEdges.h"

#include "filter/FilterDesign.h"
#include "interaction/MeasurementReadings.h"
#include "readings/CaliperGeometry.h"

#include <algorithm>
#include <cmath>

namespace velundia {

namespace {

// The columns [left, right) of the box that show file frames [first, end).
struct Columns {
    int64_t left = 0, right = 0;
};
// Both ends are clamped to [0, traceWidth], so a band wholly off one side collapses to an empty
// range there.
Columns columnsOf(const FilterEdgeScene& s, int64_t first, int64_t end) {
    const auto column = [&](int64_t frame) {
        return pixelOfFrame(frame, s.firstVisible, s.sweepNumerator, s.sweepDenominator);
    };
    return {std::clamp<int64_t>(column(first), 0, s.traceWidth), std::clamp<int64_t>(column(end), 0, s.traceWidth)};
}

// Both bands of an edge: the recording's first frames and its last.
std::vector<std::pair<int64_t, int64_t>> bandsOf(const FilterEdgeScene& s, const FilterEdge& e) {
    // With totalFrames 1000 and frames 300 the bands are [0, 300) and [700, 1000); with frames of
    // 1000 or more both cover the whole recording.
    const int64_t frames = std::min(e.frames, s.totalFrames);
    return {{0, frames}, {std::max<int64_t>(0, s.totalFrames - frames), s.totalFrames}};
}

}  // namespace

void drawFilterEdges(Canvas& canvas, const FilterEdgeScene& scene) {
    const int half = static_cast<int>(scene.rowHeight / 2);
    for (const FilterEdge& e : scene.edges)
        for (const auto& [first, end] : bandsOf(scene, e)) {
            const Columns c = columnsOf(scene, first, end);
            // Skips bands that fall outside the box or hold no frames.
            if (c.left >= c.right) continue;
            canvas.shadeBackground(static_cast<int>(c.left), e.rowCentre - half, static_cast<int>(c.right),
                                   e.rowCentre + half, Colour::Black, FilterEdgeShade);
        }
}

void drawFilterEdgesOnPage(Canvas& page, const FilterEdgeScene& scene, const PrintGeometry& g) {
    const double s = g.printScale;
    const int half = static_cast<int>(g.rowHeight / 2);
    for (const FilterEdge& e : scene.edges) {
        // The page's own row centre for the slot (slots counted from 1 there), moved down by the
        // page's top margin.
        const int centre = static_cast<int>(printedRowCentre(g, scene.moveMode, e.rowCentre, e.slot + 1)) + g.topMargin;
        for (const auto& [first, end] : bandsOf(scene, e)) {
            const Columns c = columnsOf(scene, first, end);
            if (c.left >= c.right) continue;
            // The screen's columns are scaled by printScale and shifted by the left margin; on
            // paper the band is grey on white.
            page.shadeBackground(g.leftMargin + static_cast<int>(c.left * s), centre - half,
                                 g.leftMargin + static_cast<int>(c.right * s), centre + half, Colour::White,
                                 Colour{0x808080});
        }
    }
}

void drawFilterEdgesOnCalibratedPage(Canvas& page, const FilterEdgeScene& scene, const PageSpan& span, int rows) {
    if (rows <= 0) return;
    // The rows split the trace area evenly: top 100, bottom 700, 3 rows gives a pitch of 200, and
    // slot 1 runs from 300 to 500.
    const double pitch = (span.bottom - span.top) / static_cast<double>(rows);
    // Columns come from the page's own frames-to-dots rate, held within the span's left and right.
    const auto x = [&](int64_t frame) {
        return static_cast<int>(
            std::clamp<double>(span.left + (frame - span.firstFrame) * span.dotsPerFrame, span.left, span.right));
    };
    for (const FilterEdge& e : scene.edges) {
        const int top = span.top + static_cast<int>(pitch * e.slot);
        const int bottom = span.top + static_cast<int>(pitch * (e.slot + 1));
        for (const auto& [first, end] : bandsOf(scene, e))
            if (x(first) < x(end)) page.shadeBackground(x(first), top, x(end), bottom, Colour::White, Colour{0x808080});
    }
}

std::string filterEdgeTip(const FilterEdgeScene& scene, int x, int y) {
    const double half = scene.rowHeight / 2;
    for (const FilterEdge& e : scene.edges) {
        if (std::fabs(double(y) - e.rowCentre) > half) continue;
        for (const auto& [first, end] : bandsOf(scene, e)) {
            const Columns c = columnsOf(scene, first, end);
            // first >= end drops a band with no frames, which the clamped columns alone may not
            // exclude.
            if (x < c.left || x >= c.right || first >= end) continue;
            // The last frame is shown inclusive (end - 1), while the seconds give the band's end
            // time at frame end; the share is shown as a whole percent, truncated.
            return "Filter edge: frames " + std::to_string(first) + "-" + std::to_string(end - 1) + " (" +
                   startSecondsText(first, scene.rate) + "-" + startSecondsText(end, scene.rate) + " s), " + e.filter +
                   "\nthe zero-phase filter's start-up is still above " +
                   std::to_string(static_cast<int>(EdgeTransientShare * 100)) + " % of its size at the recording's end";
        }
    }
    return {};
}

}  // namespace velundia
