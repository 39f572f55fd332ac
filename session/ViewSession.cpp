/*
 * Holds one opened recording and everything shown over it: its leads, display filters,
 * measurements, readings marks, study marks, and the surfaces the traces and overview strip are
 * drawn on. Opening reads the file, install resets all per-file state, and showSection swaps in
 * another section and reapplies the filters. redraw runs the draw steps in the order given.
 * renderTraces draws either straight into the trace box, leaving TraceCache to fill the
 * TraceSurface when something reads it, or into the TraceSurface itself. Pointer handling,
 * printing and exports all build their scenes, closures and annotations from this same state.
 */
#include "session/ViewSession.h"

#include "session/StudyTraceMarks.h"

#include "filter/FilteredFrames.h"
#include "formats/ForeignFormats.h"
#include "interaction/LeadFollow.h"
#include "interaction/MeasurementEdit.h"
#include "interaction/OpenedFile.h"
#include "readings/AxisDrawing.h"
#include "readings/CaliperGeometry.h"
#include "readings/FilterEdges.h"
#include "readings/IntervalLabels.h"
#include "readings/MarkText.h"
#include "readings/TimeAxis.h"
#include "recording/ExportFileFrames.h"
#include "recording/Section.h"
#include "view/DisplaySlots.h"
#include "view/OverviewStrip.h"
#include "view/TraceGeometry.h"
#include "view/TraceRenderer.h"
#include "view/TwelveLeadSheet.h"
#include "view/WholeOverview.h"

#include <algorithm>
#include <optional>

namespace velundia {

namespace {

// The recording's file read again, as shown: through the display filters when one is on.
class ShownFileFrames final : public FrameSource {
public:
    // shown_ is built over *file_, so file_ is declared first: it is set up before shown_ and
    // destroyed after it.
    ShownFileFrames(std::unique_ptr<ExportFileFrames> file, std::vector<FilterDesign> designs)
        : file_(std::move(file)), shown_(*file_, std::move(designs)) {}
    int channelCount() const override { return shown_.channelCount(); }
    int64_t frameCount() const override { return shown_.frameCount(); }
    int64_t framesHeld() const override { return shown_.framesHeld(); }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) override {
        return shown_.read(from, to, frames, error);
    }

private:
    std::unique_ptr<ExportFileFrames> file_;
    FilteredFrames shown_;
};

}  // namespace

ViewSession::ViewSession() : recording_(std::make_unique<Recording>()) {
    openForeignFormats();
    // The readings' file reader reopens the file at path_ with the current identity and wraps it
    // in the display filters that are on now. It returns null when reopening fails, with the
    // reason in error.
    readings_.openFileFrames = [this](std::string& error) -> std::unique_ptr<FrameSource> {
        std::unique_ptr<ExportFileFrames> file = ExportFileFrames::open(path_, recording_->header, error, identity_);
        if (!file) return nullptr;
        const int channels = file->channelCount();
        return std::make_unique<ShownFileFrames>(std::move(file), filters_.designs(channels, filterRate()));
    };
    // Only a channel in range whose filter is active counts as filtered.
    readings_.filtered = [this](int fileChannel) {
        return fileChannel >= 0 && fileChannel < MaxChannels && filters_.filter(fileChannel).active();
    };
}
ViewSession::~ViewSession() = default;

ReadResult ViewSession::read(const std::string& path, const ReadProgress& progress) {
    return readExportFile(path, progress);
}

void ViewSession::install(ReadResult&& read, const std::string& path, ViewControls& controls) {
    // The recording is installed first because sectionLayout, samplingRate and the view reset
    // below all read it.
    installExportFile(std::move(*read.file), *recording_, leads_);
    overviewColumns_ = OverviewColumns{};
    path_ = path;
    identity_ = read.identity;
    // A negative file size counts as 0.
    sectionLayout_ = velundia::sectionLayout(*recording_, std::max<int64_t>(0, identity_.size));
    filters_.reset();
    filtersShown_ = false;
    readings_.opened(recordingIdentityOf(identity_));
    studyMarks_.clear();
    studyMarksShown_ = false;
    // An EDF+ file's annotations come with loadForeignMarks: EDFlib reads the whole file for them.
    foreign_ = foreignNotes(path, identity_, false);
    // The quick pass replaces the readings' marks only when it found annotations.
    if (foreign_ && !foreign_->annotations.empty()) assignForeignMarks();
    resetViewAfterOpen(*recording_, settings_, controls, measurements_);
    settings_.currentLead = currentLeadAfterOpen(settings_.currentLead, recording_->channelCount);
    if (samplesLoaded) samplesLoaded();
}

ReadResult ViewSession::open(const std::string& path, ViewControls& controls) {
    ReadResult result = read(path);
    if (result.accepted() && result.file) {
        install(std::move(result), path, controls);
        // After install, the full pass reads annotations the quick one left out; it needs path_
        // and identity_ set.
        loadForeignMarks();
    }
    return result;
}

bool ViewSession::loadForeignMarks() {
    // Returns false when the file has no foreign notes or the full pass found none; the marks
    // already assigned then stay.
    if (!foreign_) return false;
    const std::optional<ForeignNotes> full = foreignNotes(path_, identity_, true);
    if (!full || full->annotations.empty()) return false;
    foreign_->annotations = full->annotations;
    assignForeignMarks();
    return true;
}

void ViewSession::assignForeignMarks() {
    std::vector<EventMark> marks;
    const MilliRate rate = samplingRate().milliPerSecond;
    for (const ForeignAnnotation& a : foreign_->annotations)
        marks.push_back(markFromAnnotation(a.frame, a.length, a.text, rate));
    readings_.marks.assign(std::move(marks));
}

SectionRead ViewSession::showSection(int64_t start, int32_t position, ViewControls& controls) {
    SectionRead read;
    read.outcome = SectionOutcome::Loaded;
    read.loaded = recording_->loadedSamples;
    // For the section already loaded nothing is read: the result reports the loaded count and only
    // the first visible sample moves.
    if (start != recording_->sectionStart) {
        auto samples = std::make_unique<SampleMatrix>();
        read = readSectionFile(path_, identity_, *recording_, start, *samples);
        // A rejected read leaves the recording, filters and controls as they were.
        if (!read.accepted()) return read;
        installSection(std::move(*samples), read, start, *recording_);
        filters_.samplesLoaded();
        std::string error;
        // The samples are filtered again for the new section. A failure is reported through
        // filtersFailed, but the section stays shown.
        if (!applyFilters(error) && filtersFailed) filtersFailed(error);
        if (samplesLoaded) samplesLoaded();
    }
    controls.firstSample = position;
    return read;
}

const OverviewColumns* ViewSession::overviewColumns(const ViewControls& controls) {
    const int lead = controls.overviewLead;
    // No columns when the overview does not need them, the lead is out of range, or no file is
    // open.
    if (!overviewNeedsColumns(*recording_) || lead < 0 || lead >= MaxChannels || path_.empty()) return nullptr;
    const int32_t channel = recording_->fileChannel[static_cast<std::size_t>(lead)];
    const std::string shownAs = filterDescription(filters_.filter(channel));
    // Cached columns count only if they match the channel, strip width, total frames and the
    // filter description, so changing a filter asks for them again.
    const auto ready = [&] {
        return overviewColumns_.describes(channel, controls.stripWidth, recording_->totalSamples) &&
               overviewColumns_.shownAs == shownAs;
    };
    if (ready()) return &overviewColumns_;
    // A pass that could not read the file is not repeated at every redraw; its reason was told.
    if (overviewColumns_.fileChannel == channel && overviewColumns_.width == controls.stripWidth &&
        !overviewColumns_.error.empty())
        return nullptr;
    if (columnsWanted)
        columnsWanted({channel, controls.stripWidth,
                       filters_.designs(channel + 1, filterRate())[static_cast<std::size_t>(channel)], shownAs});
    return ready() ? &overviewColumns_ : nullptr;  // a provider may have answered at once
}

// Samples a second as the filters want them: 500000 thousandths gives 500.0.
double ViewSession::filterRate() const { return static_cast<double>(samplingRate().milliPerSecond) / 1000.0; }

bool ViewSession::applyFilters(std::string& error) {
    // Readings are told the values changed even when no filter work follows.
    readings_.valuesChanged();
    // When the last filter has just gone off, filtersShown_ is still true, so applyFromFile runs
    // once more and filtersShown_ then turns false.
    if (!filters_.anyOn() && !filtersShown_) return true;
    const bool ok = filters_.applyFromFile(*recording_, path_, identity_, filterRate(), error);
    filtersShown_ = filters_.anyOn();
    return ok;
}

SamplingRate ViewSession::samplingRate() const {
    return recordingSamplingRate(recording_->channelTable, leads_, recording_->channelCount);
}

std::vector<MeasurementReading> ViewSession::readings() const {
    return measurementReadings(measurements_, settings_.sweepNumerator, settings_.sweepDenominator,
                               samplingRate().milliPerSecond);
}

std::vector<MeasurementReading> ViewSession::readings(const ViewControls& controls) const {
    std::vector<MeasurementReading> table = readings();
    readings_.fillAmplitudes(table, measurements_, *recording_, leads_, settings_, controls);
    // A measurement made in another section stands on its screen pixels over this one's trace.
    for (MeasurementReading& r : table) {
        // number counts from 1, so entry number - 1 is its measurement.
        const int64_t made = measurements_.entries[static_cast<std::size_t>(r.number - 1)].sectionStart;
        if (made == recording_->sectionStart) continue;
        const int64_t rate = samplingRate().milliPerSecond;
        r.madeIn = "section " + secondsText(made, rate) + "-" +
                   secondsText(made + sectionLoadedSamples(recording_->totalSamples, made), rate) + " s";
    }
    return table;
}

void ViewSession::dateCompletedMeasurement(int countBefore, int32_t firstVisible) {
    // Acts only when exactly one measurement was completed since countBefore was taken and its
    // index is in range.
    if (measurements_.count != countBefore + 1 || countBefore < 0 || countBefore >= MaxMeasurements) return;
    // In file frames, so that a start read in another section still names the same place.
    Measurement& made = measurements_.entries[static_cast<std::size_t>(countBefore)];
    // fileFrame turns the section-relative first visible sample into a frame of the whole file.
    made.firstVisibleSample = static_cast<int32_t>(fileFrame(firstVisible));
    made.sectionStart = recording_->sectionStart;
}

// --- surfaces and drawing ---

void ViewSession::rebuildSurfaces(const ViewControls& controls, int traceScale, int stripScale) {
    // The old trace and overview surfaces are released before the new ones are made; rebuilt also
    // clears any pending inputs.
    traces_.rebuilt(nullptr);
    overview_.reset();
    overview_ = std::make_unique<RasterSurface>(controls.stripWidth, controls.stripHeight, stripScale);
    // The twelve-lead sheet has a fixed size of its own, whatever the trace box measures.
    traces_.rebuilt(controls.twelveLead
                        ? std::make_unique<RasterSurface>(SheetWidth, SheetHeight, traceScale)
                        : std::make_unique<RasterSurface>(controls.traceWidth, controls.traceHeight, traceScale));
}

void ViewSession::redraw(const std::vector<DrawStep>& steps, const DrawTargets& targets,
                         const ViewControls& controls) {
    // Steps run in the order given; Overlay relies on the box state that a preceding Traces step
    // left.
    for (const DrawStep step : steps) {
        switch (step) {
            case DrawStep::Traces: renderTraces(targets, controls); break;
            case DrawStep::Overlay: presentOverlay(targets, controls); break;
            case DrawStep::Overview: renderOverview(targets, controls); break;
            case DrawStep::Frame: drawViewportFrame(targets, controls); break;
            case DrawStep::Labels:
                if (targets.placeLabels) targets.placeLabels(PlaceLeadLabels(*recording_, leads_, controls));
                break;
        }
    }
}

// The rows the renderer lays out are stored into position here, so the renderer itself reads
// its inputs only.
void ViewSession::renderTraces(const DrawTargets& targets, const ViewControls& controls) {
    RasterSurface* const surface = traces_.raw();
    if (!surface) return;
    // Row centres are written into leads_ before any rendering, because DrawTraces reads them from
    // there.
    StoreRowCentres(leads_, *recording_, controls);
    // Clears any earlier pending state; the box path below sets it again.
    traces_.drewIntoSurface();
    RasterSurface* const box = targets.box;
    // Only a box with the TraceSurface's exact size and scale can stand in for it. The sheet, a
    // missing box or a mismatch draws the TraceSurface directly.
    if (controls.twelveLead || !box || box->width() != surface->width() || box->height() != surface->height() ||
        box->scale() != surface->scale()) {
        DrawTraces(*surface, RenderInputs{*recording_, leads_, settings_, controls});
        // The sheet is shown in a picture of its own and the pipeline ends there.
        if (controls.twelveLead && targets.sheet) targets.sheet->draw(0, 0, *surface);
        if (targets.drawn) targets.drawn(DrawStep::Traces);
        return;
    }
    // The picture TraceSurface would hold, drawn where the measurements go on it next; the box
    // keeps its own pen, brush, font and current point for them.
    const Canvas::Tools tools = box->tools();
    const Point at = box->currentPoint();
    DrawTraces(*box, RenderInputs{*recording_, leads_, settings_, controls});
    box->setTools(tools);
    box->moveTo(at.x, at.y);
    // Copies of the leads, settings and controls are kept, so a later surface() call draws the
    // same picture even if these change meanwhile.
    traces_.drewIntoBox(TraceCache::Inputs{leads_, settings_, controls});
    if (targets.drawn) targets.drawn(DrawStep::Traces);
}

// The trace box shows the OverlaySurface itself, so presenting the overlay copies nothing.
// Whoever is handed the scene may draw on the box, so it no longer holds the traces alone.
OverlayScene ViewSession::overlayScene(const DrawTargets& targets, const ViewControls& controls) {
    // Marked as drawn on first, because the scene's holder may draw on the box; surface() then
    // draws any pending traces.
    traces_.boxDrawnOn();
    OverlayScene scene{*targets.box,         traces_.surface(*recording_), *targets.box, controls.traceWidth,
                       controls.traceHeight, settings_,                    targets.intervalLabel};
    scene.underMeasurements = readingsDrawing(controls);
    return scene;
}

std::function<void(Canvas&)> ViewSession::readingsDrawing(const ViewControls& controls) const {
    std::function<void(Canvas&)> readings = marksDrawing(controls);
    // Study marks are left out on the sheet or when hidden, and go after the readings so they are
    // drawn over them.
    if (!studyMarksShown() || controls.twelveLead) return readings;
    TraceMarksScene study = studyMarksScene(controls);
    return [readings = std::move(readings), study = std::move(study)](Canvas& canvas) {
        if (readings) readings(canvas);
        drawTraceMarks(canvas, study);
    };
}

TraceMarksScene ViewSession::studyMarksScene(const ViewControls& controls) const {
    TraceMarksScene s;
    if (controls.twelveLead || !studyMarksShown() || !recording_) return s;
    s.firstVisible = fileFrame(controls.firstSample);
    s.sweepNumerator = settings_.sweepNumerator;
    s.sweepDenominator = settings_.sweepDenominator;
    s.traceWidth = controls.traceWidth;
    // Only the marks the box shows (a study holds thousands): they are in frame order.
    const int64_t first = frameAtPixel(s.firstVisible, -2, s.sweepNumerator, s.sweepDenominator);
    const int64_t last = frameAtPixel(s.firstVisible, s.traceWidth + 2, s.sweepNumerator, s.sweepDenominator);
    const auto byFrame = [](const TraceMark& m, int64_t f) { return m.frame < f; };
    // The binary searches rely on studyMarks_ being in frame order; the range ends before the
    // first frame past last.
    const auto from = std::lower_bound(studyMarks_.begin(), studyMarks_.end(), first, byFrame);
    const auto to = std::lower_bound(from, studyMarks_.end(), last + 1, byFrame);
    s.marks.assign(from, to);
    const double rh = rowHeight(controls.traceHeight, recording_->shownCount);
    s.rowHeight = static_cast<int>(rh);
    const std::vector<int> channels = shownChannels(leads_, recording_->shownCount, MaxChannels);
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const int slot = static_cast<int>(k);
        // Each row is a file channel and its centre: the lead's stored position in move mode,
        // otherwise its slot's row centre.
        s.rows.push_back({recording_->fileChannel[static_cast<std::size_t>(channels[k])],
                          controls.moveMode ? leads_.position[k] : rowCentre(slot + 1, rh)});
    }
    return s;
}

std::function<void(Canvas&)> ViewSession::marksDrawing(const ViewControls& controls) const {
    ReadingsScene scene = readings_.scene(measurements_, *recording_, settings_, controls, samplingRate().milliPerSecond);
    const bool marks = scene.any();
    FilterEdgeScene edges = filterEdgeScene(controls);
    // An empty function means nothing to draw: the sheet, or no marks, axis or filter edges.
    if ((!marks && !readings_.axis && !edges.any()) || controls.twelveLead) return {};
    // With no axis and no edges, only the readings are drawn.
    if (!readings_.axis && !edges.any())
        return [scene = std::move(scene)](Canvas& canvas) { drawReadings(canvas, scene); };
    std::optional<AxisScene> axis;
    if (readings_.axis)
        axis = readings_.axisScene(*recording_, leads_, settings_, controls, samplingRate().milliPerSecond);
    return [scene = std::move(scene), axis = std::move(axis), edges = std::move(edges), marks](Canvas& canvas) {
        drawFilterEdges(canvas, edges);  // under the traces' lines: only the background is shaded
        if (marks) drawReadings(canvas, scene);
        if (axis) drawAxis(canvas, *axis);
    };
}

FilterEdgeScene ViewSession::filterEdgeScene(const ViewControls& controls) const {
    FilterEdgeScene s;
    if (controls.twelveLead || !filters_.anyOn()) return s;
    s.totalFrames = recording_->totalSamples;
    s.firstVisible = fileFrame(controls.firstSample);
    s.sweepNumerator = settings_.sweepNumerator;
    s.sweepDenominator = settings_.sweepDenominator;
    s.traceWidth = controls.traceWidth;
    s.rowHeight = rowHeight(controls.traceHeight, recording_->shownCount);
    s.moveMode = controls.moveMode;
    s.rate = samplingRate().milliPerSecond;
    const std::vector<int> channels = shownChannels(leads_, recording_->shownCount, MaxChannels);
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const int channel = channels[k];
        const LeadFilter& filter = filters_.filter(recording_->fileChannel[static_cast<std::size_t>(channel)]);
        FilterDesign design;
        std::string why;
        // Inactive filters, and those that fail to design, get no edge. An edge is shown only
        // where zeroPhaseEdgeFrames is positive.
        if (!filter.active() || !designFilter(filter, filterRate(), design, why)) continue;
        const int64_t frames = zeroPhaseEdgeFrames(design);
        if (frames <= 0) continue;
        const int slot = static_cast<int>(k);
        s.edges.push_back({slot, controls.moveMode ? leads_.position[k] : rowCentre(slot + 1, s.rowHeight), frames,
                           filterDescription(filter)});
    }
    return s;
}

std::string ViewSession::filterEdgeTip(int x, int y, const ViewControls& controls) const {
    return velundia::filterEdgeTip(filterEdgeScene(controls), x, y);
}

std::vector<std::string> ViewSession::pageHeader(int64_t first, int64_t end, const ViewControls& controls) const {
    const MilliRate rate = samplingRate().milliPerSecond;
    PageHeaderInputs in;
    in.header = &recording_->header;
    in.firstFrame = first;
    in.endFrame = end;
    in.rate = rate;
    in.measurements = readings(controls);
    // Only the marks between first and end go into the header.
    in.marks = readings_.marksWithin(first, end, rate);
    return pageHeaderLines(in);
}

std::function<void(Canvas&, const PrintGeometry&)> ViewSession::readingsOnPage(const ViewControls& controls) const {
    if (controls.twelveLead) return {};
    ReadingsScene scene = readings_.scene(measurements_, *recording_, settings_, controls, samplingRate().milliPerSecond);
    const bool marks = scene.any();
    FilterEdgeScene edges = filterEdgeScene(controls);
    if (!marks && !readings_.axis && !edges.any()) return {};
    if (!readings_.axis && !edges.any())
        return [scene = std::move(scene)](Canvas& page, const PrintGeometry& g) { drawReadingsOnPage(page, scene, g); };
    std::optional<AxisScene> axis;
    if (readings_.axis)
        axis = readings_.axisScene(*recording_, leads_, settings_, controls, samplingRate().milliPerSecond);
    return [scene = std::move(scene), axis = std::move(axis), edges = std::move(edges), marks](Canvas& page,
                                                                                               const PrintGeometry& g) {
        drawFilterEdgesOnPage(page, edges, g);
        if (marks) drawReadingsOnPage(page, scene, g);
        if (axis) drawAxisOnPage(page, *axis, g);
    };
}

std::vector<std::string> ViewSession::printedPageHeader(const ViewControls& controls, bool deidentified) const {
    if (!readings_.pageHeader || deidentified) return {};
    const int64_t first = fileFrame(controls.firstSample);
    // The sheet's leads show SheetWindow frames each; the rows the trace box's visible window.
    const int64_t end = controls.twelveLead ? first + SheetWindow
                                            : frameAtPixel(first, controls.traceWidth, settings_.sweepNumerator,
                                                           settings_.sweepDenominator);
    // end is kept between first and the recording's frame count; it is never before first, even
    // for an empty recording.
    return pageHeader(first, std::clamp<int64_t>(end, first, std::max<int64_t>(first, recording_->totalSamples)),
                      controls);
}

std::function<void(Canvas&, const PageSpan&)> ViewSession::readingsOnCalibratedPage(
    const ViewControls& controls) const {
    FilterEdgeScene edges = filterEdgeScene(controls);
    if (readings_.marks.empty() && !edges.any()) return {};
    const int rows = static_cast<int>(shownChannels(leads_, recording_->shownCount, MaxChannels).size());
    // The closure captures this and reads readings_.marks when the page is drawn, so the session
    // must outlive it.
    return [this, edges = std::move(edges), rows](Canvas& page, const PageSpan& span) {
        if (!span.twelveLead) drawFilterEdgesOnCalibratedPage(page, edges, span, rows);
        if (!readings_.marks.empty())
            drawMarksOnCalibratedPage(page, readings_.marks, samplingRate().milliPerSecond, span);
    };
}

std::function<std::vector<std::string>(int64_t, int64_t)> ViewSession::calibratedPageHeader(
    const ViewControls& controls, bool deidentified) const {
    if (!readings_.pageHeader || deidentified) return {};
    // controls is captured by value and this by pointer; the session must outlive the closure.
    return [this, controls](int64_t first, int64_t end) { return pageHeader(first, end, controls); };
}

bool ViewSession::press(PointerButton button, PointerModifiers modifiers, int x, int y, const DrawTargets& targets,
                        const ViewControls& controls) {
    // With the divider unarmed a press edits existing measurements; armed, it places ends, which
    // may snap.
    const bool edits = !measurements_.dividerArmed;
    const int countBefore = measurements_.count;
    // An end placed near a deflection goes to its peak when snapping is on.
    const int pointerX = x;
    if (!edits) x = readings_.snapped(x, y, *recording_, leads_, settings_, controls);
    pointerPress(measurements_, button, modifiers, x, y, overlayScene(targets, controls));
    // The new measurement is dated before any drag dating runs.
    dateCompletedMeasurement(countBefore, controls.firstSample);
    if (edits)
        dateDraggedMeasurement(measurements_, static_cast<int32_t>(fileFrame(controls.firstSample)),
                               recording_->sectionStart);
    // Returns true when editing, false when placing with snapping off, and true after the
    // follow-up move when placing with snapping on.
    if (edits || !readings_.snap) return edits;
    // A snapped end is shown where it went at once, as the next move would show it: the trace
    // never shows an end or a number the table does not.
    move(pointerX, y, targets, controls);
    return true;
}

void ViewSession::move(int x, int y, const DrawTargets& targets, const ViewControls& controls) {
    // While ends are placed, the rubber band's end and its number stand where a press would put it.
    if (measurements_.dividerArmed && measurements_.count < MaxCompletedMeasurements)
        x = readings_.snapped(x, y, *recording_, leads_, settings_, controls);
    pointerMove(measurements_, x, y, overlayScene(targets, controls));
    dateDraggedMeasurement(measurements_, static_cast<int32_t>(fileFrame(controls.firstSample)),
                           recording_->sectionStart);
}

std::vector<Colour> ViewSession::markColours(int x, int y, int traceHeight) const {
    // While the divider is armed the rubber band is drawn: nothing is highlighted.
    if (measurements_.dividerArmed) return {};
    return editedMarkColours(measurements_, x, y, traceHeight);
}

void ViewSession::presentOverlay(const DrawTargets& targets, const ViewControls& controls) {
    if (!surfacesExist() || !targets.box) return;
    // True only for the first presentation after a box render; later ones go through overlayScene,
    // which draws the TraceSurface first.
    if (traces_.takeBoxAlone()) {
        // The box holds the traces just rendered: the measurements go on them, nothing is copied.
        RasterSurface& box = *targets.box;
        OverlayScene scene{box, box, box, controls.traceWidth, controls.traceHeight, settings_, targets.intervalLabel};
        scene.overlayHoldsTrace = true;
        scene.underMeasurements = readingsDrawing(controls);
        PresentOverlay(measurements_, scene);
    } else {
        PresentOverlay(measurements_, overlayScene(targets, controls));
    }
    if (targets.drawn) targets.drawn(DrawStep::Overlay);
}

void ViewSession::renderOverview(const DrawTargets& targets, const ViewControls& controls) {
    if (!overview_ || !targets.strip) return;
    // overviewColumns may ask a provider for the columns and return null until they arrive.
    RenderWholeOverview(*overview_, *recording_, leads_, controls, overviewColumns(controls));
    // The marks' ticks go into the strip's own picture, so a scroll step copies them with it.
    drawMarkTicks(*overview_, readings_.marks, recording_->totalSamples, controls.stripWidth);
    targets.strip->draw(0, 0, *overview_);
    if (targets.drawn) targets.drawn(DrawStep::Overview);
}

void ViewSession::drawViewportFrame(const DrawTargets& targets, const ViewControls& controls) {
    // An empty recording gets no viewport frame.
    if (!overview_ || !targets.strip || recording_->totalSamples == 0) return;
    DrawViewportFrame(*targets.strip, *overview_, *recording_, settings_, controls);
    if (targets.drawn) targets.drawn(DrawStep::Frame);
}

// --- exports ---

RecordingExport ViewSession::exportJob(const ExportHeader& header, const std::vector<ChannelRecord>& channels,
                                       const SamplingRate& rate, bool anonymize, bool annotations, bool keepTypedTexts,
                                       bool studyMarks) const {
    RecordingExport job;
    job.header = header;
    job.channels = channels;
    job.milliRate = rate.milliPerSecond;
    job.rateAssumed = rate.assumed();
    job.anonymize = anonymize;
    if (!annotations) return job;
    // Typed texts are kept unless the export is anonymised without keepTypedTexts.
    const bool typedTexts = !anonymize || keepTypedTexts;
    for (const MeasurementReading& r :
         measurementReadings(measurements_, settings_.sweepNumerator, settings_.sweepDenominator, rate.milliPerSecond)) {
        const Measurement& m = measurements_.entries[static_cast<std::size_t>(r.number - 1)];
        const std::string label = exportedMarkText(r.label, typedTexts);
        // Each caliper becomes an annotation at its measurement's start sample that spans its
        // samples, with the text "caliper", the label if any, then the interval.
        job.annotations.push_back({measurementStartSample(m, settings_.sweepNumerator, settings_.sweepDenominator),
                                   r.samples,
                                   "caliper " + (label.empty() ? std::string() : label + " ") +
                                       intervalLabelText(r.samples, IntervalLabel{true, rate})});
    }
    // The markers and kept intervals beside them.
    for (ExportAnnotation& note : markAnnotations(readings_.marks.all(), rate.milliPerSecond, typedTexts))
        job.annotations.push_back(std::move(note));
    // The study analysis's marks, when asked for (the lead names are the file's).
    if (studyMarks) {
        std::vector<std::string> leads;
        // The marks' file channels index this list by position in channels, so the lead names come
        // from the file being written.
        for (const ChannelRecord& c : channels) leads.push_back(c.leadName.text());
        for (ExportAnnotation& note : studyMarkAnnotations(studyMarks_, leads))
            job.annotations.push_back(std::move(note));
    }
    return job;
}

}  // namespace velundia
