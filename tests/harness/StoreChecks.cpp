/*
 * Checks one export file's bytes along the whole path from reader to screen. resultViolation
 * judges the read result, fileViolation the accepted file, storeViolation the store after
 * installExportFile, and renderViolation what drawing leaves in the store and the labels.
 * checkInstallRender runs them in that order and stops at the first non-empty sentence, because
 * each later stage relies on what the earlier one checked. viewFor turns a RenderChoice into view
 * settings and controls, and the bytes just before the last RenderChoiceBytes steer the
 * measurement and print check.
 */
#include "tests/harness/StoreChecks.h"

#include "recording/ChannelDefaults.h"
#include "recording/Constants.h"
#include "recording/OneLineText.h"
#include "view/LeadLabels.h"
#include "view/OverviewStrip.h"
#include "view/RasterSurface.h"
#include "view/TraceGeometry.h"
#include "view/TraceRenderer.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace velundia::harness {

namespace {

// Sizes of the small trace box and overview strip that every render check draws on; the scroll
// position and the moved row are scaled to them.
constexpr int TraceWidth = 64;
constexpr int TraceHeight = 48;
constexpr int StripWidth = 40;
constexpr int StripHeight = 16;

// The four header numbers the reader converts, as its refusals name them.
constexpr std::array<const char*, 4> ParsedFieldNames = {
    "exported channels", "samples per channel", "waveform block", "channel information block"};

// One sweep ratio; viewFor copies the pair into the sweep numerator and denominator.
struct SweepRatio {
    int numerator, denominator;
};
// Indexed by RenderChoice::sweepIndex, slowest sweep first, with index 2 at one sample per pixel.
constexpr std::array<SweepRatio, 5> SweepRatios = {{{1, 4}, {1, 2}, {1, 1}, {2, 1}, {4, 1}}};

std::string number(int64_t v) { return std::to_string(v); }

// (pick - 1) mod count, or `none` when nothing is picked or there is nothing to pick.
int pickChannel(int pick, int count, int none) { return pick == 0 || count <= 0 ? none : (pick - 1) % count; }

}  // namespace

// Rules are tested per outcome in a fixed order, so the first broken one is reported.
std::string resultViolation(const ReadResult& result) {
    switch (result.outcome) {
        case ReadOutcome::Loaded:
            if (!result.file) return "a loaded result carries no file";
            if (!result.file->complete) return "a loaded result says the file is incomplete";
            if (!result.message.empty()) return "a loaded result carries the message \"" + result.message + "\"";
            return {};
        case ReadOutcome::LoadedShort:
            if (!result.file) return "a short result carries no file";
            if (result.file->complete) return "a short result says the file is complete";
            if (result.message.empty()) return "a short result gives no reason";
            return {};
        case ReadOutcome::Refused:
            if (result.file) return "a refused result still carries a file";
            // A prefix test: a message starting with "read error at byte " is accepted even if it
            // names no field.
            if (result.message.rfind("read error at byte ", 0) == 0) return {};
            // Any field name found anywhere in the message is enough, not only at its start.
            for (const char* field : ParsedFieldNames)
                if (result.message.find(field) != std::string::npos) return {};
            return "the refusal \"" + result.message + "\" names no header field";
        case ReadOutcome::CannotOpen:
            return "bytes in memory were reported as a file that cannot be opened";
    }
    // Reached only when the outcome holds a value outside the listed enumerators.
    return "unknown outcome";
}

std::string fileViolation(const ExportFile& file) {
    // Tested first, because the record count and the sample loop below depend on channelCount.
    if (file.channelCount < 0 || file.channelCount > MaxChannels) return "channelCount " + number(file.channelCount);
    if (file.channels.size() != static_cast<std::size_t>(file.channelCount))
        return number(static_cast<int64_t>(file.channels.size())) + " records for " + number(file.channelCount) +
               " channels";
    if (file.totalSamples < 0) return "totalSamples " + number(file.totalSamples);
    // Exact equality: with totalSamples 3, loadedSamples must be 3; with totalSamples above
    // MaxSamples, it must be MaxSamples.
    if (file.loadedSamples != std::min(file.totalSamples, MaxSamples))
        return "loadedSamples " + number(file.loadedSamples) + " for totalSamples " + number(file.totalSamples);
    if (file.framesPresent < 0 || file.framesPresent > file.loadedSamples)
        return "framesPresent " + number(file.framesPresent) + " of " + number(file.loadedSamples);
    // The store is installed by moving this matrix in, so stale values here would be drawn.
    for (int c = 0; c < MaxChannels; ++c) {
        const int16_t* row = file.samples.row(c);
        // Channels past channelCount must be zero over the whole row; real channels only past
        // loadedSamples.
        const int from = c < file.channelCount ? file.loadedSamples : 0;
        // Finds the first non-zero sample in the part of the row that must be empty.
        const int16_t* stray = std::find_if(row + from, row + MaxSamples, [](int16_t s) { return s != 0; });
        if (stray != row + MaxSamples)
            return "sample " + number(stray - row) + " of channel " + number(c) + " is set outside the file's data";
    }
    return {};
}

// Reports the first broken rule among counts, shown flags, grid rows and gain divisors.
std::string storeViolation(const Recording& recording, const LeadSettings& leads) {
    const int channels = recording.channelCount;
    if (channels < 0 || channels > MaxChannels) return "channelCount " + number(channels);
    if (recording.shownCount < 0 || recording.shownCount > channels)
        return "shownCount " + number(recording.shownCount) + " of " + number(channels) + " channels";
    if (recording.totalSamples < 0) return "totalSamples " + number(recording.totalSamples);
    if (recording.loadedSamples < 0 || recording.loadedSamples != std::min(recording.totalSamples, MaxSamples))
        return "loadedSamples " + number(recording.loadedSamples) + " for totalSamples " +
               number(recording.totalSamples);
    // Only the flags of channels 0..channelCount-1 are read and summed; flags beyond are not
    // checked.
    int flagged = 0;
    for (int c = 0; c < channels; ++c) {
        const int flag = leads.shown[static_cast<std::size_t>(c)];
        if (flag != 0 && flag != 1) return "shown flag " + number(flag) + " of channel " + number(c);
        flagged += flag;
    }
    if (flagged != recording.shownCount)
        return number(flagged) + " channels flagged shown but shownCount " + number(recording.shownCount);
    // Channel c lives in grid row c + 1, so the grid has one row more than there are channels: 3
    // channels need 4 rows.
    if (recording.channelTable.rowCount() != channels + 1)
        return number(recording.channelTable.rowCount()) + " grid rows for " + number(channels) + " channels";
    // Unlike the flags, the gain divisor of every one of the MaxChannels slots must appear in
    // GainTable.
    for (int c = 0; c < MaxChannels; ++c)
        if (std::find(GainTable.begin(), GainTable.end(), leads.gainDivisor[static_cast<std::size_t>(c)]) ==
            GainTable.end())
            return "gainDivisor " + number(leads.gainDivisor[static_cast<std::size_t>(c)]) + " of channel " + number(c);
    return {};
}

// Unpacks the seven bytes into settings, each field kept inside the range its RenderChoice member
// states.
RenderChoice renderChoiceFrom(const unsigned char* bytes, std::size_t size) {
    // Zeroed first and filled with at most seven bytes, so shorter input reads the missing bytes
    // as 0.
    std::array<unsigned char, RenderChoiceBytes> b{};
    std::copy_n(bytes, std::min(size, b.size()), b.begin());
    RenderChoice choice;
    // The sweep index takes the whole byte mod 5, so it shares bits with the flags below; for
    // 0x4B: 75 mod 5 = 0, ruler on (bit 3), clipping and move mode off, round brush (bit 6).
    choice.sweepIndex = b[0] % 5;
    choice.ruler = (b[0] >> 3) & 1;
    choice.clipping = (b[0] >> 4) & 1;
    choice.moveMode = (b[0] >> 5) & 1;
    choice.brushShape = (b[0] >> 6) & 1 ? 2 : 1;
    choice.scrollShare = b[1];
    // Byte 2 packs three fields: width 1..5 from the byte mod 5, gain step from bits 3..5 (0..7),
    // and calibration from bits 6..7 folded by mod 3 so that 3 becomes 0.
    choice.brushWidth = 1 + b[2] % 5;
    choice.gainStep = (b[2] >> 3) & 7;
    choice.calibrationStep = (b[2] >> 6) % 3;
    // Gives 1..50; bytes 4..6 are passed on raw as 0..255.
    choice.globalGain = 1 + b[3] % 50;
    choice.overviewPick = b[4];
    choice.selectionPick = b[5];
    choice.movedRow = b[6];
    return choice;
}

void viewFor(const Recording& recording, LeadSettings& leads, const RenderChoice& choice, ViewSettings& settings,
             ViewControls& controls) {
    // Clamped so that a hand-built choice outside 0..4 still indexes the table.
    const SweepRatio sweep = SweepRatios[static_cast<std::size_t>(std::clamp(choice.sweepIndex, 0, 4))];
    settings.sweepNumerator = sweep.numerator;
    settings.sweepDenominator = sweep.denominator;
    settings.brushWidth = choice.brushWidth;
    settings.brushShape = static_cast<BrushShape>(choice.brushShape);
    settings.clippingOn = choice.clipping ? 1 : 0;
    settings.amplitudeDivisor = amplitudeDivisorFor(recording.channelTable);

    // What the per-lead gain control can set: a step of the table, for every lead here.
    const int step = std::clamp(choice.gainStep, 0, static_cast<int>(GainTable.size()) - 1);
    leads.gainStep.fill(step);
    leads.gainDivisor.fill(GainTable[static_cast<std::size_t>(step)]);

    // Reset to defaults first, so nothing from an earlier call survives in fields not set below.
    controls = ViewControls{};
    controls.traceWidth = TraceWidth;
    controls.traceHeight = TraceHeight;
    controls.stripWidth = StripWidth;
    controls.stripHeight = StripHeight;
    controls.globalGain = choice.globalGain;
    controls.ruler = choice.ruler;
    // With no pick the overview shows channel 2 when there are at least three channels, else none
    // (-1); pick 5 with 3 channels gives (5 - 1) mod 3 = 1.
    controls.overviewLead = pickChannel(choice.overviewPick, recording.channelCount, recording.channelCount >= 3 ? 2 : -1);
    controls.listSelection = pickChannel(choice.selectionPick, recording.channelCount, -1);
    controls.calibrationSteps.fill(choice.calibrationStep);
    // ScrollBarX holds its position within 0..loadedSamples - V.
    const int scrollRange = scrollMaximum(recording.loadedSamples, visibleWindow(TraceWidth, settings));
    // Widened to 64 bits before the product; share 0 gives the start, 255 the maximum, and range
    // 1000 with share 128 gives 128000 / 255 = 501.
    controls.firstSample = static_cast<int>(int64_t{scrollRange} * choice.scrollShare / 255);
}

// Draws in a fixed sequence: traces, traces again in move mode if chosen, labels, overview and
// frame, then the twelve-lead sheet and its frame; only row centres and labels are compared.
std::string renderViolation(const Recording& recording, LeadSettings& leads, const RenderChoice& choice) {
    ViewSettings settings;
    ViewControls controls;
    viewFor(recording, leads, choice, settings, controls);

    RasterSurface trace(TraceWidth, TraceHeight);
    RenderTraces(trace, recording, leads, settings, controls);
    // The first RenderTraces stores one row centre per shown slot; each must lie within
    // 0..TraceHeight-1.
    const int rows = std::min(recording.shownCount, MaxChannels);
    for (int k = 0; k < rows; ++k) {
        const int y0 = leads.position[static_cast<std::size_t>(k)];
        if (y0 < 0 || y0 >= TraceHeight) return "row centre " + number(y0) + " of display slot " + number(k);
    }
    if (choice.moveMode) {
        controls.moveMode = true;
        // movedRow 0..255 maps to 0..48 of the box; 128 gives 128 * 48 / 255 = 24.
        if (rows > 0) leads.position[0] = choice.movedRow * TraceHeight / 255;
        RenderTraces(trace, recording, leads, settings, controls);
    }
    // Labels are placed after any move, from the positions as they then stand.
    const auto labels = PlaceLeadLabels(recording, leads, controls);
    RasterSurface overview(StripWidth, StripHeight);
    RasterSurface strip(StripWidth, StripHeight);
    RenderOverview(overview, recording, leads, controls);
    DrawViewportFrame(strip, overview, recording, settings, controls);
    // The sheet, and the frame of the sheet's window.
    controls.twelveLead = true;
    RenderTraces(trace, recording, leads, settings, controls);
    DrawViewportFrame(strip, overview, recording, settings, controls);

    // Label n names the n-th shown channel, red exactly when it is the list's selection.
    int channel = -1;
    for (int n = 0; n < LeadLabelCount; ++n) {
        const LeadLabelPlacement& label = labels[static_cast<std::size_t>(n)];
        if (n >= recording.shownCount) {
            if (label.visible) return "label " + number(n + 1) + " visible with " + number(recording.shownCount) + " shown";
            continue;
        }
        // Advances at least once per label, starting from -1, and stops at MaxChannels if the
        // flags run out.
        do {
            ++channel;
        } while (channel < MaxChannels && !leads.shown[static_cast<std::size_t>(channel)]);
        if (!label.visible) return "label " + number(n + 1) + " hidden with " + number(recording.shownCount) + " shown";
        // The caption must equal the channel's lead name after oneLineText.
        if (label.caption != oneLineText(recording.channelTable.leadName(channel)))
            return "label " + number(n + 1) + " reads \"" + label.caption + "\" for channel " + number(channel);
        // The colour value 0x0000FF is required exactly when the channel is the list selection,
        // and ruled out otherwise.
        if ((label.colour == 0x0000FF) != (channel == controls.listSelection))
            return "label " + number(n + 1) + " has the wrong colour";
    }
    return {};
}

std::string readInstallRender(const unsigned char* data, std::size_t size, const RenderChoice& choice) {
    return checkInstallRender(readExportBytes(data, size), data, size, choice);
}

// Takes the result by value so that its file can be moved into the store.
std::string checkInstallRender(ReadResult result, const unsigned char* data, std::size_t size,
                               const RenderChoice& choice) {
    std::string problem = resultViolation(result);
    // Returns an empty string for a result that breaks no rule but is not accepted, since there is
    // no file to install.
    if (!problem.empty() || !result.accepted()) return problem;
    problem = fileViolation(*result.file);
    if (!problem.empty()) return problem;
    auto recording = std::make_unique<Recording>();
    LeadSettings leads;
    // The file is moved in; result.file is not used afterwards.
    installExportFile(std::move(*result.file), *recording, leads);
    problem = storeViolation(*recording, leads);
    if (!problem.empty()) return problem;
    problem = renderViolation(*recording, leads, choice);
    if (!problem.empty()) return problem;
    // The bytes before the control settings steer the measurements and the printed page.
    const std::size_t tail = std::min(size, RenderChoiceBytes);
    const std::size_t markBytes = std::min(size - tail, MarkChoiceBytes);
    const MarkChoice marks = markChoiceFrom(data + size - tail - markBytes, markBytes);
    return markAndPrintViolation(*recording, leads, choice, marks);
}

}  // namespace velundia::harness
