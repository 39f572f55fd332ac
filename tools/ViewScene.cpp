#include "tools/ViewScene.h"

#include "recording/ExportReader.h"
#include "tools/Commands.h"
#include "tools/FileProblems.h"
#include "tools/SectionOption.h"
#include "view/TraceGeometry.h"

#include <algorithm>
#include <ostream>

namespace velundia::cli {

namespace {

// Whether every channel the options name is one the file has; else a one-line reason.
bool channelsFit(const ViewOptions& o, int channelCount, std::string& error) {
    auto check = [&](const char* option, int c) {
        if (c < channelCount) return true;
        error = std::string(option) + ": channel " + std::to_string(c) + " is not in the file (" +
                std::to_string(channelCount) + " channels)";
        return false;
    };
    for (const int c : o.shown)
        if (!check("--shown", c)) return false;
    for (const auto& [c, step] : o.leadGainSteps)
        if (!check("--lead-gain", c)) return false;
    for (const auto& [c, width] : o.clipWidths)
        if (!check("--clip-width", c)) return false;
    for (const auto& [c, colour] : o.colours)
        if (!check("--colour", c)) return false;
    if (o.overviewLead >= 0 && !check("--overview-lead", o.overviewLead)) return false;
    return true;
}

}  // namespace

int loadViewScene(const ViewOptions& options, ViewScene& scene, std::ostream& err) {
    ReadResult read;
    if (!readRecording(options.file, read, err)) return ExitFileProblem;
    scene.warnings = read.file->warnings;
    ViewSession& session = scene.session;
    session.install(std::move(read), options.file, scene.controls);
    session.loadForeignMarks();
    const int section = loadSectionOf(session, options.sectionStart, scene.controls, scene.warnings, err);
    if (section != ExitOk) return section;
    Recording& recording = session.recording();

    std::string error;
    if (!channelsFit(options, recording.channelCount, error)) {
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
    settings.numberBackClear = !options.greyBack;
    session.marks().axis = options.axis;
    for (const auto& [lead, position] : options.calibration)
        controls.calibrationSteps[static_cast<std::size_t>(lead)] = position;

    if (options.shownGiven) {
        leads.shown.fill(0);
        for (const int c : options.shown) leads.shown[static_cast<std::size_t>(c)] = 1;
        recording.shownCount = static_cast<int32_t>(std::count(leads.shown.begin(), leads.shown.end(), 1));
    }
    for (const auto& [c, step] : options.leadGainSteps) {
        leads.gainStep[static_cast<std::size_t>(c)] = step;
        leads.gainDivisor[static_cast<std::size_t>(c)] = GainTable[static_cast<std::size_t>(step)];
    }
    for (const auto& [c, width] : options.clipWidths) leads.clipWidth[static_cast<std::size_t>(c)] = width;
    for (const auto& [c, colour] : options.colours) leads.colour[static_cast<std::size_t>(c)] = colour;
    if (options.overviewLead >= 0) controls.overviewLead = options.overviewLead;

    // ScrollBarX holds the first visible sample within its range, as the trace box's window sets it.
    const int maximum = scrollMaximum(recording.loadedSamples, visibleWindow(controls.traceWidth, settings));
    controls.firstSample = std::clamp(options.firstSample, 0, maximum);

    MeasurementList& list = session.measurements();
    for (const ViewOptions::MeasureSpec& given : options.measures) {
        if (list.count >= MaxMeasurements - 1) break;  // entry count stays free for the divider
        Measurement& m = list.entries[static_cast<std::size_t>(list.count)];
        // Both ends at the one height, completed as the divider's second click completes.
        m.x1 = given.x1;
        m.heightRatio1 = heightRatioOf(given.y, controls.traceHeight);
        completeMeasurement(m, given.x2, m.heightRatio1, settings.sweepNumerator, settings.sweepDenominator);
        ++list.count;
    }
    return ExitOk;
}

}  // namespace velundia::cli
