#pragma once

#include "filter/DisplayFilters.h"
#include "formats/ForeignNotes.h"
#include "interaction/Divider.h"
#include "interaction/Measurement.h"
#include "interaction/MeasurementReadings.h"
#include "interaction/Overlay.h"
#include "interaction/SamplingRate.h"
#include "output/PrintReport.h"
#include "output/RecordingExport.h"
#include "readings/FilterEdges.h"
#include "readings/RecordingReadings.h"
#include "readings/TraceMarks.h"
#include "recording/ExportReader.h"
#include "recording/LeadSettings.h"
#include "recording/OverviewColumns.h"
#include "recording/Recording.h"
#include "recording/SectionReader.h"
#include "session/TraceCache.h"
#include "view/LeadLabels.h"
#include "view/RasterSurface.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace velundia {

// The drawing steps, by name. redraw runs the ones it is given in the order given.
enum class DrawStep {
    Traces,    // RenderTraces: the leads or the twelve-lead sheet
    Overlay,   // PresentOverlay: the measurements on the traces, into the trace box
    Overview,  // RenderOverview: the overview lead into the OverviewSurface and onto the strip
    Frame,     // DrawViewportFrame: the strip again with the visible window framed
    Labels,    // PlaceLeadLabels: where the lead names stand
};

using LeadLabelPlacements = std::array<LeadLabelPlacement, LeadLabelCount>;

// What one redraw draws on and whom it tells; nothing of it is kept.
struct DrawTargets {
    RasterSurface* box = nullptr;    // the trace box's picture (the OverlaySurface)
    RasterSurface* sheet = nullptr;  // where the twelve-lead sheet is shown; may be none
    RasterSurface* strip = nullptr;  // the overview strip's picture
    IntervalLabel intervalLabel{};   // how the trace's numbers read
    // After a step has drawn (a step with nothing to draw on says nothing): its picture is ready.
    std::function<void(DrawStep)> drawn;
    // The Labels step's result: the window places its lead-name controls there.
    std::function<void(const LeadLabelPlacements&)> placeLabels;
};

// The open recording and everything the pictures are drawn from, for the window and velundia-cli
// alike: the store, the per-lead and global settings, the measurements, which section of the
// file is loaded, the strip's columns of the whole file, and the TraceSurface and
// OverviewSurface with the trace cache. Values that live in controls come in as a ViewControls
// at each call and are never kept.
class ViewSession {
public:
    ViewSession();
    ~ViewSession();
    ViewSession(const ViewSession&) = delete;
    ViewSession& operator=(const ViewSession&) = delete;

    // --- opening a file ---
    // Reads a file without changing anything here.
    static ReadResult read(const std::string& path, const ReadProgress& progress = {});
    // Takes an accepted read (read.file set) as the open recording: the store, the lead settings,
    // the section state of path and what an open resets (settings, controls, measurements; the
    // current lead stays when the new file has it).
    void install(ReadResult&& read, const std::string& path, ViewControls& controls);
    // read, then install when accepted; a refused or unreadable file changes nothing.
    ReadResult open(const std::string& path, ViewControls& controls);
    // Called after samples arrived in the store (an open, another section).
    std::function<void()> samplesLoaded;

    // --- sections ---
    // Loads the section of the file starting at frame start (nothing is read when it is the one
    // loaded) and puts the first visible sample at position. A refused read changes nothing.
    SectionRead showSection(int64_t start, int32_t position, ViewControls& controls);
    bool isOpen() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const SectionLayout& sectionLayout() const { return sectionLayout_; }

    // --- the strip's columns of the whole file ---
    // Asked for when the strip needs columns it does not have: one lead of the file through its
    // display filter, at the strip's width; may answer at once through setOverviewColumns or later.
    struct ColumnsWanted {
        int32_t channel = 0;  // in file order
        int width = 0;
        FilterDesign filter;  // the lead's display filter; none when off
        std::string shownAs;  // its description, kept with the columns
    };
    std::function<void(const ColumnsWanted&)> columnsWanted;
    void setOverviewColumns(OverviewColumns&& columns) { overviewColumns_ = std::move(columns); }
    void forgetOverviewColumns() { overviewColumns_ = OverviewColumns{}; }
    // The columns the strip draws from now; null while none are needed or ready.
    const OverviewColumns* overviewColumns(const ViewControls& controls);

    // --- state ---
    Recording& recording() { return *recording_; }
    const Recording& recording() const { return *recording_; }
    LeadSettings& leads() { return leads_; }
    const LeadSettings& leads() const { return leads_; }
    ViewSettings& settings() { return settings_; }
    const ViewSettings& settings() const { return settings_; }
    MeasurementList& measurements() { return measurements_; }
    const MeasurementList& measurements() const { return measurements_; }
    // The rate from the shown channels' sampling texts.
    SamplingRate samplingRate() const;
    // The file as it was opened: every later read of it (sections, margins, the strip, exports)
    // must still find this file.
    const FileIdentity& identity() const { return identity_; }

    // --- display filters ---
    // One per file channel, off after an open; a change takes effect at applyFilters.
    DisplayFilters& filters() { return filters_; }
    const DisplayFilters& filters() const { return filters_; }
    double filterRate() const;  // samples a second, from the shown channels' rate
    // Writes the shown values into the store after a change of the filters or a load of samples;
    // false with the reason when the file could not be read around the section (the filters that
    // could not be made are off then). Does nothing while every filter is off and was off.
    bool applyFilters(std::string& error);
    bool filtersShown() const { return filtersShown_; }  // some row of the store holds filtered values
    // Told when a section's filtered values could not be made after a load (the reason).
    std::function<void(const std::string&)> filtersFailed;
    // The readings of the measurements at that rate.
    std::vector<MeasurementReading> readings() const;
    // The same with the lead and the amplitudes of each, as the view lays out the leads now.
    std::vector<MeasurementReading> readings(const ViewControls& controls) const;
    // The markers, kept intervals, snap option and amplitude reading of the open recording; an
    // open starts them empty. What they draw goes under the measurements in every picture.
    // What a recording of another format (EDF+, DICOM) states beyond the store: the channels
    // left out and why, its annotations (the marks); nothing for an export file.
    const std::optional<ForeignNotes>& foreign() const { return foreign_; }
    // After install: a foreign file's annotations become the marks (an EDF+ file is read whole
    // to find them, so the window does it after the first picture; open() does it at once).
    // True when there were any.
    bool loadForeignMarks();
    RecordingReadings& marks() { return readings_; }
    const RecordingReadings& marks() const { return readings_; }
    // The study analysis's marks on the traces while its window shows them (none at start and
    // after an open: the picture is then as without them); the scene of where they stand.
    // The marks of the last analysis (kept for the exports until another open), and whether the
    // traces show them.
    void setStudyMarks(std::vector<TraceMark> marks) { studyMarks_ = std::move(marks); }
    const std::vector<TraceMark>& studyMarks() const { return studyMarks_; }
    void showStudyMarks(bool shown) { studyMarksShown_ = shown; }
    bool studyMarksShown() const { return studyMarksShown_ && !studyMarks_.empty(); }
    TraceMarksScene studyMarksScene(const ViewControls& controls) const;
    // The file frame of a store sample (or scroll position) of the loaded section.
    int64_t fileFrame(int64_t storeSample) const { return recording_->sectionStart + storeSample; }
    // A measurement just completed is dated with the first visible sample, in file frames.
    void dateCompletedMeasurement(int countBefore, int32_t firstVisible);

    // --- surfaces and drawing ---
    // New TraceSurface (the sheet's size while the sheet is on) and OverviewSurface; nothing drawn.
    void rebuildSurfaces(const ViewControls& controls, int traceScale, int stripScale);
    bool surfacesExist() const { return traces_.raw() && overview_; }
    // The traces as last rendered, drawn now if they are pending; null before the surfaces exist.
    RasterSurface* traceSurface() { return traces_.raw() ? &traces_.surface(*recording_) : nullptr; }
    const RasterSurface* overviewSurface() const { return overview_.get(); }
    // Runs the steps in the order given.
    void redraw(const std::vector<DrawStep>& steps, const DrawTargets& targets, const ViewControls& controls);
    // What the divider and the hover compose on: the trace box over the traces last rendered.
    OverlayScene overlayScene(const DrawTargets& targets, const ViewControls& controls);
    // The pointer over the trace box, for the divider: a press (a measurement it completes is
    // dated with the first visible sample; true when it drew the trace box: it edited rather than
    // placed an end, or snapping placed one and showed it), a move (with snapping on, the rubber
    // band's end where a press would put it), a release; and the colours the edited measurements
    // are marked in at the pointer.
    bool press(PointerButton button, PointerModifiers modifiers, int x, int y, const DrawTargets& targets,
               const ViewControls& controls);
    void move(int x, int y, const DrawTargets& targets, const ViewControls& controls);
    std::vector<Colour> markColours(int x, int y, int traceHeight) const;

    // --- exports ---
    // The job for the whole file in file order at the rate given; the completed measurements
    // become annotations when asked for.
    // header and channels are the file's own (a fresh read), whatever the view has rearranged.
    // An anonymized job carries the texts the user typed (marker texts, labels that are not the
    // standard interval names) only with keepTypedTexts.
    RecordingExport exportJob(const ExportHeader& header, const std::vector<ChannelRecord>& channels,
                              const SamplingRate& rate, bool anonymize, bool annotations, bool keepTypedTexts = false,
                              bool studyMarks = false) const;

    // What the printed page draws of the readings at this view (over the lead rows): the filter
    // edges, the marks, the time axis and 1 mV bars when on; none when there is nothing to draw.
    std::function<void(Canvas&, const PrintGeometry&)> readingsOnPage(const ViewControls& controls) const;
    // The printed page's header lines (PrintInputs::headerLines) for the frames it shows: none
    // while the header is off or for a de-identified output.
    std::vector<std::string> printedPageHeader(const ViewControls& controls, bool deidentified) const;
    // The calibrated page's marks, and its header (PrintInputs::calibratedHeader) when on and
    // not de-identified.
    std::function<void(Canvas&, const PageSpan&)> readingsOnCalibratedPage(const ViewControls& controls) const;
    std::function<std::vector<std::string>(int64_t, int64_t)> calibratedPageHeader(const ViewControls& controls,
                                                                                   bool deidentified) const;
    // The header's lines for file frames [first, end) of the page.
    std::vector<std::string> pageHeader(int64_t first, int64_t end, const ViewControls& controls) const;
    // The shown leads whose zero-phase filter's start-up still shows near the recording's ends,
    // and the stretch it takes (none without such a filter, and on the twelve-lead sheet); what
    // the pointer at (x, y) of the trace box finds in one of those bands.
    FilterEdgeScene filterEdgeScene(const ViewControls& controls) const;
    std::string filterEdgeTip(int x, int y, const ViewControls& controls) const;

private:
    // What the readings draw under the measurements at this view; none when there is nothing.
    std::function<void(Canvas&)> readingsDrawing(const ViewControls& controls) const;
    std::function<void(Canvas&)> marksDrawing(const ViewControls& controls) const;
    void renderTraces(const DrawTargets& targets, const ViewControls& controls);
    void presentOverlay(const DrawTargets& targets, const ViewControls& controls);
    void renderOverview(const DrawTargets& targets, const ViewControls& controls);
    void drawViewportFrame(const DrawTargets& targets, const ViewControls& controls);

    std::unique_ptr<Recording> recording_;
    LeadSettings leads_;
    ViewSettings settings_;
    MeasurementList measurements_;
    std::string path_;  // the open recording (file-system encoding), read again for sections, the strip and exports
    SectionLayout sectionLayout_;
    OverviewColumns overviewColumns_;
    FileIdentity identity_;
    DisplayFilters filters_;
    bool filtersShown_ = false;
    TraceCache traces_;
    std::unique_ptr<RasterSurface> overview_;
    RecordingReadings readings_;
    std::optional<ForeignNotes> foreign_;
    void assignForeignMarks();
    std::vector<TraceMark> studyMarks_;
    bool studyMarksShown_ = false;
};

}  // namespace velundia
