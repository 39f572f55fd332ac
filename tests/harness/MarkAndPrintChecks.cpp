// The divider, the overlay and the printed page driven by a file and a few choice bytes: what
// a user reaches after an open besides the trace box itself.
#include "interaction/Divider.h"
#include "interaction/Measurement.h"
#include "interaction/Overlay.h"
#include "output/PrintReport.h"
#include "recording/FileText.h"
#include "tests/harness/StoreChecks.h"
#include "tests/support/RecordingCanvas.h"
#include "view/RasterSurface.h"
#include "view/TraceRenderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace velundia::harness {

namespace {

std::string decimal(int64_t v) { return std::to_string(v); }

int int16At(const unsigned char* b) { return static_cast<int16_t>(b[0] | (b[1] << 8)); }

// Complete measurements in order, each with x1 <= x2 and the interval its ends give.
std::string measurementsViolation(const MeasurementList& list, const ViewSettings& settings) {
    if (list.count < 0 || list.count > MaxCompletedMeasurements) return "measurement count " + decimal(list.count);
    for (int i = 0; i < list.count; ++i) {
        const Measurement& m = list.entries[static_cast<std::size_t>(i)];
        if (m.x1 > m.x2) return "measurement " + decimal(i) + " has x1 " + decimal(int64_t(m.x1)) + " > x2";
        const int32_t expected = intervalOf(m.x1, m.x2, settings.sweepNumerator, settings.sweepDenominator);
        if (m.interval != expected || m.interval < 0)
            return "measurement " + decimal(i) + " has interval " + decimal(m.interval) + ", its ends give " +
                   decimal(expected);
    }
    return {};
}

// The divider through pointer events, as the window passes them on; then the tool's way of
// giving an already complete measurement with ends anywhere.
std::string divideViolation(const RasterSurface& trace, const ViewSettings& settings, const ViewControls& controls,
                            const MarkChoice& marks) {
    const int width = controls.traceWidth, height = controls.traceHeight;
    RasterSurface overlay(width, height), screen(width, height);
    const OverlayScene scene{overlay, trace, screen, width, height, settings};
    MeasurementList list;
    const int64_t far = int64_t{1} << marks.farShift;
    const auto pixel = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int x1 = pixel(marks.x1 * far), x2 = pixel(marks.x2 * far);
    const int y1 = marks.y1 * height / 255, y2 = marks.y2 * height / 255;

    toggleDivider(list, scene);
    pointerPress(list, PointerButton::Left, {}, x1, y1, scene);
    pointerMove(list, x2, y2, scene);  // the rubber band and its live number
    pointerPress(list, PointerButton::Left, {}, x2, y2, scene);
    pointerMove(list, x1, y1, scene);  // over the first end: a drag may take it
    pointerPress(list, PointerButton::Left, {}, x1, y1, scene);
    pointerMove(list, marks.dragTo * width / 255, y1, scene);
    pointerRelease(list, PointerButton::Left);
    std::string problem = measurementsViolation(list, settings);
    if (!problem.empty()) return "divider: " + problem;
    if (marks.removeWithShift) {
        PointerModifiers shift;
        shift.shift = true;
        pointerMove(list, marks.dragTo * width / 255, y1, scene);
        pointerPress(list, PointerButton::Left, shift, marks.dragTo * width / 255, y1, scene);
    }

    // As --measure gives them: ends in doubles, far beyond int when the shift is large.
    for (int k = 0; k < 2 && list.count < MaxCompletedMeasurements; ++k) {
        Measurement& m = list.entries[static_cast<std::size_t>(list.count)];
        const double a = double(marks.x1) * double(far) * (k + 1), b = double(marks.x2) * double(far);
        m.x1 = std::min(a, b);
        m.x2 = std::max(a, b);
        m.heightRatio1 = heightRatioOf(y1, height);
        m.heightRatio2 = heightRatioOf(y2 - k * height, height);
        m.interval = intervalOf(m.x1, m.x2, settings.sweepNumerator, settings.sweepDenominator);
        ++list.count;
    }
    PresentOverlay(list, scene);
    problem = measurementsViolation(list, settings);
    return problem.empty() ? problem : "measurements: " + problem;
}

// The report on a canvas that logs its calls and on a raster page with real glyphs: each
// printed name is a shown lead's name, and only when names are printed. The sheet, with a
// stroke per sample, goes onto the raster page only: logging it would cost the fuzzer more
// than all the rest.
std::string printViolation(const Recording& recording, const LeadSettings& leads, const ViewSettings& settings,
                           const ViewControls& controls, const MarkChoice& marks) {
    std::set<std::string> shownNames;
    for (int c = 0; c < std::min<int>(recording.channelCount, MaxChannels); ++c)
        if (leads.shown[static_cast<std::size_t>(c)])
            shownNames.insert(fileTextUtf8(recording.channelTable.leadName(c)));  // printed as UTF-8 text
    const PrintInputs inputs{{recording, leads, settings, controls}, marks.printLeadNames};
    if (!controls.twelveLead) {
        testing::RecordingCanvas logged(marks.pageWidth, marks.pageHeight);
        PrintReport(logged, inputs);
        for (const auto& call : logged.callsOf(testing::RecordingCanvas::Op::TextOut)) {
            if (!marks.printLeadNames) return "a name \"" + call.text + "\" printed without the names mark";
            if (!shownNames.count(call.text)) return "printed name \"" + call.text + "\" is no shown lead's";
        }
    }
    RasterSurface page(marks.pageWidth / 4, marks.pageHeight / 4);
    PrintReport(page, inputs);
    return {};
}

}  // namespace

MarkChoice markChoiceFrom(const unsigned char* bytes, std::size_t size) {
    std::array<unsigned char, MarkChoiceBytes> b{};
    std::copy_n(bytes, std::min(size, b.size()), b.begin());
    MarkChoice marks;
    marks.x1 = int16At(&b[0]);
    marks.x2 = int16At(&b[2]);
    marks.farShift = b[4] % 24;
    marks.y1 = b[5];
    marks.y2 = b[6];
    marks.numberBackClear = b[7] & 1;
    marks.printLeadNames = (b[7] >> 1) & 1;
    marks.removeWithShift = (b[7] >> 2) & 1;
    marks.dragTo = b[8];
    marks.pageWidth = 100 + 8 * b[9];
    marks.pageHeight = 100 + 8 * b[10];
    return marks;
}

std::string markAndPrintViolation(const Recording& recording, LeadSettings& leads, const RenderChoice& choice,
                                  const MarkChoice& marks) {
    ViewSettings settings;
    ViewControls controls;
    viewFor(recording, leads, choice, settings, controls);
    settings.numberBackClear = marks.numberBackClear ? 1 : 0;
    RasterSurface trace(controls.traceWidth, controls.traceHeight);
    RenderTraces(trace, recording, leads, settings, controls);
    std::string problem = divideViolation(trace, settings, controls, marks);
    if (!problem.empty()) return problem;
    problem = printViolation(recording, leads, settings, controls, marks);
    if (!problem.empty()) return problem;
    controls.twelveLead = true;
    return printViolation(recording, leads, settings, controls, marks);
}

std::string readingsDiffer(const ReadResult& fromFile, const ReadResult& fromMemory) {
    if (fromFile.outcome != fromMemory.outcome)
        return "outcome " + decimal(int(fromFile.outcome)) + " from the file, " + decimal(int(fromMemory.outcome)) +
               " from memory";
    if (fromFile.message != fromMemory.message)
        return "message \"" + fromFile.message + "\" from the file, \"" + fromMemory.message + "\" from memory";
    if (!fromFile.accepted()) return {};
    const ExportFile& a = *fromFile.file;
    const ExportFile& b = *fromMemory.file;
    if (a.channelCount != b.channelCount || a.loadedSamples != b.loadedSamples || a.framesPresent != b.framesPresent)
        return "counts differ between the file and memory";
    for (int i = 0; i < HeaderFieldCount; ++i)
        if (headerFieldText(a.header, i) != headerFieldText(b.header, i))
            return "header field " + decimal(i) + " differs";
    for (int c = 0; c < a.channelCount; ++c) {
        if (a.channels[static_cast<std::size_t>(c)].leadName.text() != b.channels[static_cast<std::size_t>(c)].leadName.text())
            return "lead name of channel " + decimal(c) + " differs";
        if (!std::equal(a.samples.row(c), a.samples.row(c) + a.loadedSamples, b.samples.row(c)))
            return "samples of channel " + decimal(c) + " differ";
    }
    return {};
}

}  // namespace velundia::harness
