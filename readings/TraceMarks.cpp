/*
 * Draws the study's marks on the trace rows and finds the mark under a point; both place a mark
 * with the same frame-to-column mapping, markColumn. Drawing saves the canvas's tools, switches to
 * the readings tools and puts the saved ones back at the end, so the caller's pen and font
 * survive.
 */
#include "readings/TraceMarks.h"

#include "readings/CaliperGeometry.h"
#include "readings/ReadingsOverlay.h"

#include <algorithm>
#include <cstdlib>

namespace velundia {

namespace {

constexpr int DotPeriod = 3;  // a found mark's dotted tick: one pixel in three

// Clamping to -1..traceWidth keeps the column in int range, and a frame off either side of the box
// lands on -1 or traceWidth, which drawing skips.
int markColumn(const TraceMarksScene& s, int64_t frame) {
    return static_cast<int>(std::clamp<int64_t>(
        pixelOfFrame(frame, s.firstVisible, s.sweepNumerator, s.sweepDenominator), -1, s.traceWidth));
}

}  // namespace

std::string traceMarkText(const TraceMark& mark) { return mark.byReader ? mark.text : mark.text + "?"; }

void drawTraceMarks(Canvas& canvas, const TraceMarksScene& s) {
    if (!s.any()) return;
    const Canvas::Tools kept = canvas.tools();
    useReadingsTools(canvas);
    // Tick half-length is three tenths of a row and at least 4 pixels: a 40-pixel row gives 12, so
    // the tick is 24 tall.
    const int reach = std::max(4, s.rowHeight * 3 / 10);
    for (const TraceMark& m : s.marks) {
        const int x = markColumn(s, m.frame);
        if (x < 0 || x >= s.traceWidth) continue;
        const Colour colour = m.byReader ? StudyMarkColour : FoundStudyMarkColour;
        canvas.setPenColour(colour);
        canvas.setFontColour(colour);
        const std::string text = traceMarkText(m);
        for (const TraceMarksScene::Row& row : s.rows) {
            if (row.fileChannel != m.fileChannel) continue;
            const int top = row.centre - reach, bottom = row.centre + reach;
            if (m.byReader) {
                canvas.moveTo(x, top);
                canvas.lineTo(x, bottom);
            } else {
                // Each step draws one pixel and leaves two blank, so a found mark's tick reads as
                // dotted.
                for (int y = top; y < bottom; y += DotPeriod) {
                    canvas.moveTo(x, y);
                    canvas.lineTo(x, y + 1);
                }
            }
            // A stimulus's label right of its tick, clear of the artifact; a letter centred over it.
            const int textX = m.below ? x + 3 : x - canvas.textWidth(text) / 2;
            canvas.textOut(textX, m.below ? bottom + 1 : top - canvas.lineHeight() - 1, text);
        }
    }
    canvas.setTools(kept);
}

int traceMarkAt(const TraceMarksScene& s, int x, int y, int reach) {
    // Starting at reach+1 lets a mark exactly reach pixels away count; the strict < below keeps
    // the earlier mark when two are equally near.
    int best = -1, bestDistance = reach + 1;
    const int half = std::max(1, s.rowHeight / 2);
    for (std::size_t k = 0; k < s.marks.size(); ++k) {
        const TraceMark& m = s.marks[k];
        const bool onRow = std::any_of(s.rows.begin(), s.rows.end(), [&](const TraceMarksScene::Row& r) {
            return r.fileChannel == m.fileChannel && y >= r.centre - half && y <= r.centre + half;
        });
        const int d = std::abs(markColumn(s, m.frame) - x);
        if (onRow && d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

}  // namespace velundia
