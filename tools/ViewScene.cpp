/*
 * Opens the recording named in the options into a ViewSession, loads the requested section,
 * resolves every channel reference of the options against that recording, then copies the options
 * into the session's settings, the lead settings and the ViewControls as the window's controls
 * would hold them. Channels can be resolved only after the section is loaded, and the scroll clamp
 * and the measurements need the trace size and sweep set just before them. The result is ExitOk,
 * ExitFileProblem, the section loader's code, or ExitUsage when a channel reference fits no lead
 * in the file.
 */
#include "tools/ViewScene.h"

#include "recording/ExportReader.h"
#include "tools/ChannelNames.h"
#include "tools/Commands.h"
#include "tools/FileProblems.h"
#include "tools/SectionOption.h"
#include "view/TraceGeometry.h"

#include <algorithm>
#include <ostream>

namespace velundia::cli {

namespace {

// The channels the options name, found in the file: numbers counted from 0, or lead names.
struct NamedChannels {
    std::vector<int> shown;
    std::vector<std::pair<int, int>> leadGainSteps, clipWidths;
    std::vector<std::pair<int, int32_t>> colours;
    // -2 never passes the >= 0 test in loadViewScene, so the controls keep their overview lead
    // unless --overview-lead named one.
    int overviewLead = -2;  // the program's default
};

// Each reference goes through channelsOfOption; a lead name shared by several channels gives each
// of them the option's value.
bool findChannels(const ViewOptions& o, const Recording& recording, NamedChannels& found, std::string& error) {
    std::vector<int> channels;
    for (const std::string& c : o.shown) {
        if (!channelsOfOption("--shown", c, recording, channels, error)) return false;
        found.shown.insert(found.shown.end(), channels.begin(), channels.end());
    }
    // One generic lambda serves the three pair lists, whose values differ in type (int steps and
    // widths, int32_t colours).
    auto each = [&](const char* option, const auto& given, auto& into) {
        for (const auto& [c, value] : given) {
            if (!channelsOfOption(option, c, recording, channels, error)) return false;
            for (const int k : channels) into.emplace_back(k, value);
        }
        return true;
    };
    if (!each("--lead-gain", o.leadGainSteps, found.leadGainSteps) ||
        !each("--clip-width", o.clipWidths, found.clipWidths) || !each("--colour", o.colours, found.colours))
        return false;
    if (!o.overviewLead.empty()) {
        if (!channelsOfOption("--overview-lead", o.overviewLead, recording, channels, error)) return false;
        // The overview strip shows one channel, so a name matching several is refused and the user
        // is asked for a number instead.
        if (channels.size() > 1) {
            error = "--overview-lead: " + std::to_string(channels.size()) + " channels are named '" + o.overviewLead +
                    "'; give its number, counted from 0";
            return false;
        }
        found.overviewLead = channels.front();
    }
    return true;
}

}  // namespace

int loadViewScene(const ViewOptions& options, ViewScene& scene, std::ostream& err) {
    ReadResult read;
    if (!readRecording(options.file, read, err)) return ExitFileProblem;
    // Copied before read is moved into the session below.
    scene.warnings = read.file->warnings;
    ViewSession& session = scene.session;
    // read is moved into the session and is not used after this line.
    session.install(std::move(read), options.file, scene.controls);
    session.loadForeignMarks();
    // The section must be loaded before channels are found and before the scroll range is taken
    // from loadedSamples.
    const int section = loadSectionOf(session, options.sectionStart, scene.controls, scene.warnings, err);
    if (section != ExitOk) return section;
    Recording& recording = session.recording();

    std::string error;
    NamedChannels named;
    if (!findChannels(options, recording, named, error)) {
        err << "velundia-cli: " << error << '\n';
        return ExitUsage;
    }

    ViewSettings& settings = session.settings();
    ViewControls& controls = scene.controls;
    LeadSettings& leads = session.leads();
    controls.traceWidth = options.traceWidth;
    controls.traceHeight = options.traceHeight;
    controls.stripWidth = options.stripWidth;
    controls.stripHeight = options.stripHeight;
    controls.globalGain = options.globalGain;
    controls.ruler = options.ruler;
    controls.twelveLead = options.twelveLead;
    settings.sweepNumerator = options.sweepNumerator;
    settings.sweepDenominator = options.sweepDenominator;
    settings.brushWidth = options.brushWidth;
    settings.brushShape = options.roundBrush ? BrushShape::Round : BrushShape::Square;
    settings.clippingOn = options.clipping;
    // Inverted: a clear number background unless --grey-back was given.
    settings.numberBackClear = !options.greyBack;
    session.marks().axis = options.axis;
    // The lead index was held below SheetLeads and the position to 0..2 by --cal's reader.
    for (const auto& [lead, position] : options.calibration)
        controls.calibrationSteps[static_cast<std::size_t>(lead)] = position;

    // Only with --shown are all channels hidden first and the named ones shown; a duplicate sets
    // the same flag again, so the count includes it only once.
    if (options.shownGiven) {
        leads.shown.fill(0);
        for (const int c : named.shown) leads.shown[static_cast<std::size_t>(c)] = 1;
        recording.shownCount = static_cast<int32_t>(std::count(leads.shown.begin(), leads.shown.end(), 1));
    }
    for (const auto& [c, step] : named.leadGainSteps) {
        leads.gainStep[static_cast<std::size_t>(c)] = step;
        // The divisor follows the step through GainTable, so the two stay consistent.
        leads.gainDivisor[static_cast<std::size_t>(c)] = GainTable[static_cast<std::size_t>(step)];
    }
    for (const auto& [c, width] : named.clipWidths) leads.clipWidth[static_cast<std::size_t>(c)] = width;
    for (const auto& [c, colour] : named.colours) leads.colour[static_cast<std::size_t>(c)] = colour;
    if (named.overviewLead >= 0) controls.overviewLead = named.overviewLead;

    // ScrollBarX holds the first visible sample within its range, as the trace box's window sets it.
    const int maximum = scrollMaximum(recording.loadedSamples, visibleWindow(controls.traceWidth, settings));
    // With the width and sweep set above: a position of -5 becomes 0, and one past the end becomes
    // maximum.
    controls.firstSample = std::clamp(options.firstSample, 0, maximum);

    MeasurementList& list = session.measurements();
    for (const ViewOptions::MeasureSpec& given : options.measures) {
        if (list.count >= MaxMeasurements - 1) break;  // entry count stays free for the divider
        Measurement& m = list.entries[static_cast<std::size_t>(list.count)];
        // Both ends at the one height, completed as the divider's second click completes.
        m.x1 = given.x1;
        // y is turned into a ratio of the trace height set above; the second end reuses the same
        // ratio.
        m.heightRatio1 = heightRatioOf(given.y, controls.traceHeight);
        completeMeasurement(m, given.x2, m.heightRatio1, settings.sweepNumerator, settings.sweepDenominator);
        ++list.count;
    }
    return ExitOk;
}

}  // namespace velundia::cli
