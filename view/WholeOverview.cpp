/*
 * Draws one lead's overview strip across the whole recording. When the loaded section starts at
 * sample 0, OverviewStrip draws it. Otherwise the strip is filled black and drawSection places the
 * loaded samples at their position in the whole recording. drawColumns then adds one vertical
 * stroke per column for frames outside the loaded section. It does so only when the given
 * OverviewColumns describe this lead's file channel, strip width and total sample count.
 */
#include "view/WholeOverview.h"

#include "view/OverviewStrip.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velundia {

namespace {

// The loaded section of a later section: the strip's walk from the section's first frame on.
void drawSection(Canvas& surface, const Recording& recording, int lead, const ViewControls& controls) {
    const int middle = controls.stripHeight / 2;
    const int width = controls.stripWidth;
    // Pixels per sample. Example: width 1000 and 500000 samples give 0.002, so many samples share
    // a column. The caller returns before this point when totalSamples is 0.
    const double step = static_cast<double>(width) / recording.totalSamples;
    const int gain = std::max(1, controls.globalGain);
    // The matrix row holds at most MaxSamples, so a longer section is cut there.
    const int loaded = std::min(recording.loadedSamples, MaxSamples);
    const int16_t* samples = recording.sampleMatrix.row(lead);
    double x = overviewWalkX(recording.sectionStart, step);
    std::vector<Point> polyline;
    polyline.push_back({static_cast<int>(x), middle - overviewDeflection(samples[0], gain)});
    // The walk stops at the strip's right edge or at the last loaded sample, whichever comes
    // first.
    for (int k = 0; x < width && k < loaded; ++k) {
        polyline.push_back({static_cast<int>(x), middle - overviewDeflection(samples[k], gain)});
        x = x + step;
    }
    surface.polyline(polyline.data(), polyline.size());
}

void drawColumns(Canvas& surface, const Recording& recording, const OverviewColumns& columns,
                 const ViewControls& controls) {
    const int middle = controls.stripHeight / 2;
    const int gain = std::max(1, controls.globalGain);
    const int64_t first = recording.sectionStart;
    const int64_t end = first + recording.loadedSamples;
    const auto row = [&](int16_t sample) { return middle - overviewDeflection(sample, gain); };
    bool previous = false;  // the column before held frames
    int16_t previousLast = 0;
    for (int x = 0; x < columns.width; ++x) {
        const auto c = static_cast<std::size_t>(x);
        const bool held = columns.begin[c] < columns.end[c];
        // Columns lying wholly inside the loaded section are skipped because drawSection has
        // already drawn them.
        const bool inSection = columns.begin[c] >= first && columns.end[c] <= end;
        if (held && !inSection) {
            // A higher sample gives a smaller row, so high maps to the top and low to the bottom.
            int top = row(columns.high[c]);
            int bottom = row(columns.low[c]);
            // Stretching to the previous held column's last sample joins the neighbouring strokes
            // into one line.
            if (previous) {
                top = std::min(top, row(previousLast));
                bottom = std::max(bottom, row(previousLast));
            }
            surface.moveTo(x, top);
            surface.lineTo(x, bottom + 1);
        }
        // These are updated for every column, including the skipped ones, so the join always
        // refers to the column just left of the current one.
        previous = held;
        previousLast = columns.last[c];
    }
}

}  // namespace

bool overviewNeedsColumns(const Recording& recording) {
    // Columns are needed whenever the loaded section does not cover the recording from sample 0 to
    // its end.
    return recording.sectionStart > 0 || recording.loadedSamples < recording.totalSamples;
}

void RenderWholeOverview(Canvas& overviewSurface, const Recording& recording, const LeadSettings& leads,
                         const ViewControls& controls, const OverviewColumns* columns) {
    if (recording.sectionStart == 0) {
        RenderOverview(overviewSurface, recording, leads, controls);
    } else {
        overviewSurface.setBrushColour(0x000000);
        overviewSurface.setBrushStyle(BrushStyle::Solid);
        overviewSurface.fillRect(0, 0, overviewSurface.width(), overviewSurface.height());
    }
    const int lead = controls.overviewLead;
    // The background is drawn even when there is nothing to trace or the lead index is out of
    // range.
    if (recording.totalSamples == 0 || lead < 0 || lead >= MaxChannels) return;
    overviewSurface.setPenColour(static_cast<Colour>(leads.colour[static_cast<std::size_t>(lead)]));
    overviewSurface.setPenWidth(1);
    overviewSurface.setPenStyle(PenStyle::Solid);
    if (recording.sectionStart != 0 && recording.loadedSamples > 0) drawSection(overviewSurface, recording, lead, controls);
    if (columns && overviewNeedsColumns(recording) &&
        columns->describes(recording.fileChannel[static_cast<std::size_t>(lead)], controls.stripWidth,
                           recording.totalSamples))
        drawColumns(overviewSurface, recording, *columns, controls);
}

}  // namespace velundia
