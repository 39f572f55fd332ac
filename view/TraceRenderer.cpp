/*
 * Builds the trace surface for one redraw. With the twelve-lead switch on, it fills the surface
 * and hands over to the sheet. Otherwise it makes one TraceLine per shown channel, all cut to the
 * stored sweep vertices, passes them to drawTraceLines, and draws the ruler over them.
 * StoreRowCentres writes the slot row centres into leads.position, where move mode later reads
 * them, and RenderTraces runs it before DrawTraces.
 */
#include "view/TraceRenderer.h"

#include "view/DisplaySlots.h"
#include "view/TraceGeometry.h"
#include "view/TraceLines.h"
#include "view/TwelveLeadSheet.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velundia {

namespace {

// Vertices of the sweep rule that still fall on a stored sample: the store holds
// MaxSamples per channel, so a window reaching further ends the trace at sample MaxSamples - 1.
std::size_t storedPrefix(const std::vector<SweepPoint>& sweep, int firstSample) {
    // The upper_bound below assumes the sweep's sample offsets rise. For example, firstSample =
    // MaxSamples - 3 gives lastOffset 2, so only vertices whose sample is at most 2 are kept.
    if (firstSample < 0 || firstSample >= MaxSamples) return 0;
    const int lastOffset = MaxSamples - 1 - firstSample;
    const auto end = std::upper_bound(sweep.begin(), sweep.end(), lastOffset,
                                      [](int offset, const SweepPoint& p) { return offset < p.sample; });
    return static_cast<std::size_t>(end - sweep.begin());
}

void drawRuler(Canvas& canvas, const ViewSettings& settings, int width, int height) {
    canvas.setPenColour(Colour::White);
    canvas.setPenWidth(1);
    const RulerSpacing spacing = rulerSpacing(settings);
    // Each tick rises from the bottom edge by `length` pixels.
    auto tick = [&](int x, int length) {
        canvas.moveTo(x, height);
        canvas.lineTo(x, height - length);
    };
    // Starting at x = 1 keeps x - 1 inside the surface. A spacing of 0 turns that kind of tick off
    // and avoids a modulo by zero.
    for (int x = 1; x < width; ++x) {
        if (spacing.small > 0 && x % spacing.small == 0) tick(x, 4);
        // Middle ticks are two pixels wide (x - 1 and x), and large ticks are three wide (x - 1 to
        // x + 1).
        if (spacing.middle > 0 && x % spacing.middle == 0) {
            tick(x, 6);
            tick(x - 1, 6);
        }
        if (spacing.large > 0 && x % spacing.large == 0) {
            tick(x, 10);
            tick(x - 1, 10);
            tick(x + 1, 10);
        }
    }
}

}  // namespace

void DrawTraces(Canvas& traceSurface, const RenderInputs& in) {
    const Recording& recording = in.recording;
    const LeadSettings& leads = in.leads;
    const ViewSettings& settings = in.settings;
    const ViewControls& controls = in.controls;
    const double rh = rowHeight(controls.traceHeight, recording.shownCount);
    const int width = controls.traceWidth;
    const int pos = controls.firstSample;
    const int gain = std::max(1, controls.globalGain);
    // A round brush is one pass with a pen brushWidth wide. A square brush is brushWidth passes
    // with a one-pixel pen.
    const bool round = settings.brushShape == BrushShape::Round;

    traceSurface.setBrushColour(Colour::Black);
    traceSurface.setPenColour(Colour::White);
    traceSurface.setPenWidth(round ? settings.brushWidth : 1);
    traceSurface.setBrushStyle(BrushStyle::Solid);
    if (controls.twelveLead) {
        traceSurface.fillRect(0, 0, traceSurface.width(), traceSurface.height());
        RenderTwelveLeadSheet(traceSurface, in);
        return;
    }

    const std::vector<SweepPoint> sweep = sweepPoints(width, settings);
    const std::size_t vertices = storedPrefix(sweep, pos);
    const int passes = round ? 1 : std::max(1, settings.brushWidth);
    std::vector<TraceLine> lines;

    // shownCount may count more leads than are flagged: the walk ends with the flags.
    const std::vector<int> slotChannels = shownChannels(leads, recording.shownCount, MaxChannels);
    // k is the 1-based display slot, so leads.position is indexed by slot while gain, clip and
    // colour are indexed by channel.
    for (int k = 1; k <= static_cast<int>(slotChannels.size()); ++k) {
        const int channel = slotChannels[static_cast<std::size_t>(k - 1)];
        const auto c = static_cast<std::size_t>(channel);

        const int y0 = controls.moveMode ? leads.position[static_cast<std::size_t>(k - 1)] : rowCentre(k, rh);
        // With no stored vertex no line is added, and drawTraceLines then only fills the
        // background.
        if (vertices == 0) continue;

        // The row pointer starts at the window's first sample, which storedPrefix has checked to
        // lie within the store.
        const int16_t* samples = recording.sampleMatrix.row(channel) + pos;
        const LeadDeflection deflection(gain, leads.gainDivisor[c], settings.clippingOn, leads.clipWidth[c]);
        lines.push_back({samples, deflection, y0, leads.colour[c]});
    }
    // On black; square brush: each further pass one pixel lower than the one before.
    drawTraceLines(traceSurface, sweep, vertices, lines, passes);

    // The ruler is drawn last so that it lies over the traces along the bottom edge.
    if (controls.ruler) drawRuler(traceSurface, settings, width, controls.traceHeight);
}

void StoreRowCentres(LeadSettings& leads, const Recording& recording, const ViewControls& controls) {
    // In move mode the positions belong to the user and are left alone; on the sheet there are no
    // rows.
    if (controls.moveMode || controls.twelveLead) return;
    const double rh = rowHeight(controls.traceHeight, recording.shownCount);
    const std::size_t shownSlots = shownChannels(leads, recording.shownCount, MaxChannels).size();
    for (std::size_t k = 1; k <= shownSlots; ++k) leads.position[k - 1] = rowCentre(static_cast<int>(k), rh);
}

void RenderTraces(Canvas& traceSurface, const Recording& recording, LeadSettings& leads,
                  const ViewSettings& settings, const ViewControls& controls) {
    StoreRowCentres(leads, recording, controls);
    DrawTraces(traceSurface, RenderInputs{recording, leads, settings, controls});
}

}  // namespace velundia
