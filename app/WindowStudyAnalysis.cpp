/*
 * Adds Tool, "Study analysis..." and runs the study analysis on request. The first run builds the
 * analysis window and connects it to the trace marks, the readings' corrections and, when given,
 * drags on the trace box. analyseRange reads the open file again through the display filters, with
 * the leads in file-channel order, and runs the analysis. It then records the analysed path, lead
 * names and filters. The callbacks, readingsOpened and reportPages act only while the session's
 * path still equals that recorded path, so a result is never applied to a recording opened since.
 */
#include "app/WindowStudyAnalysis.h"

#include "analysis/StudyAnalysis.h"
#include "app/StudyAnalysisWindow.h"
#include "app/StudyTraceDrag.h"
#include "app/VelundiaApplication.h"
#include "app/WidgetHelpers.h"
#include "filter/FilteredFrames.h"
#include "output/RecordingExport.h"
#include "readings/RecordingReadings.h"
#include "recording/ExportFileFrames.h"
#include "session/StudyReportPages.h"
#include "session/StudyTraceMarks.h"
#include "session/ViewSession.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

namespace velundia {

WindowStudyAnalysis::WindowStudyAnalysis(QMainWindow& window, const ViewSession& session, QMenu& tool,
                                         ShowMarks showMarks, KeepCorrections keepCorrections)
    : window_(window),
      session_(session),
      showMarks_(std::move(showMarks)),
      keepCorrections_(std::move(keepCorrections)) {
    StudyAnalysisItem = new QAction(QCoreApplication::translate("Menu", "Study analysis..."), &window);
    StudyAnalysisItem->setObjectName(QStringLiteral("StudyAnalysisItem"));
    tool.addAction(StudyAnalysisItem);
    setHint(StudyAnalysisItem,
            QCoreApplication::translate("Hint", "Study analysis|Stimuli, A, H and V beat by beat, protocol steps, "
                                                "refractory periods and jumps, found by the program"));
    // Each trigger runs analyse inside VelundiaApplication::runHandler, as the window's other
    // callbacks do.
    QObject::connect(StudyAnalysisItem, &QAction::triggered, &window,
                     [this] { VelundiaApplication::runHandler([&] { analyse(); }); });
}

WindowStudyAnalysis::~WindowStudyAnalysis() = default;

void WindowStudyAnalysis::analyse() {
    if (!session_.isOpen()) {
        window_.statusBar()->showMessage(QCoreApplication::translate("StudyAnalysis", "Open a recording first."));
        return;
    }
    // The window and its callbacks are made once. They capture this, and the window is a child of
    // window_.
    if (!shown_) {
        shown_ = new StudyAnalysisWindow(&window_, [this](StudyAnalysisWindow::Range range) {
            VelundiaApplication::runHandler([&] { analyseRange(range); });
        });
        // While the window is open its marks stand on the traces, and follow every correction.
        shown_->setChanged([this](const analysis::StudyResult& result) {
            // Never on another recording opened since.
            if (!session_.isOpen() || session_.path() != analysedPath_) return;
            // On the traces while the window is open; kept for the exports either way.
            if (showMarks_) showMarks_(studyTraceMarks(result), shown_->isVisible());
            // The corrections go back into the readings' own form, so that they are saved with the
            // readings.
            if (keepCorrections_) keepCorrections_(readingsCorrections(shown_->corrections()));
        });
        // The trace box exists by now: its marks are corrected there too (a child of the box).
        if (QWidget* box = traceBox_ ? traceBox_() : nullptr; box && traceScene_)
            new StudyTraceDrag(*box, traceScene_,
                               [this](analysis::MarkKind kind, int64_t at, std::optional<int64_t> to) {
                                   // Drags on the traces are ignored while the analysis window is
                                   // hidden.
                                   if (shown_ && shown_->isVisible())
                                       VelundiaApplication::runHandler([&] { shown_->correct(kind, at, to); });
                               });
        // Closing takes the marks off the traces (false) but still passes them on, so the exports
        // keep them.
        shown_->setClosed([this] {
            if (showMarks_ && session_.isOpen() && session_.path() == analysedPath_)
                showMarks_(studyTraceMarks(shown_->result()), false);
        });
    }
    // The window is shown only after a successful run. On failure the status bar carries the
    // reason and the window stays as it was.
    if (analyseRange(shown_->range())) {
        shown_->show();
        shown_->raise();
    }
}

void WindowStudyAnalysis::readingsOpened() {
    // Readings of another recording, or readings opened before any analysis, leave the window
    // alone.
    if (!shown_ || !session_.isOpen() || session_.path() != analysedPath_) return;
    shown_->setCorrections(studyCorrections(session_.marks().studyCorrections));
}

bool WindowStudyAnalysis::analyseRange(int range) {
    const auto say = [&](const QString& text) {
        window_.statusBar()->showMessage(text);
        return false;
    };
    if (!session_.isOpen()) return say(QCoreApplication::translate("StudyAnalysis", "Open a recording first."));
    const Recording& recording = session_.recording();
    analysis::StudyInput input;
    std::string error;
    // The analysis reads the file itself, not only the loaded section.
    const std::unique_ptr<ExportFileFrames> file =
        ExportFileFrames::open(session_.path(), recording.header, error, session_.identity());
    if (!file)
        return say(QCoreApplication::translate("StudyAnalysis", "The recording cannot be read: %1")
                       .arg(QString::fromStdString(error)));
    // The range: the loaded section, or from the first marker to the second one (included).
    if (range == StudyAnalysisWindow::LoadedSection) {
        // to is one past the end: a section starting at 1000 with 5000 samples loaded gives [1000,
        // 6000).
        input.from = recording.sectionStart;
        input.to = int64_t{recording.sectionStart} + recording.loadedSamples;
    } else if (range == StudyAnalysisWindow::BetweenMarkers) {
        // Single markers only, not intervals, in the order marks.all() gives them. The first two
        // are taken, and to is one past the second: markers at 200 and 900 give [200, 901).
        std::vector<int64_t> markers;
        for (const EventMark& mark : session_.marks().marks.all())
            if (!mark.isInterval()) markers.push_back(mark.frame);
        if (markers.size() < 2)
            return say(QCoreApplication::translate("StudyAnalysis", "Study analysis: place two markers first."));
        input.from = markers[0];
        input.to = markers[1] + 1;
    }
    // The leads in the file's order, whatever order the window shows them in.
    const int channels = file->channelCount();
    input.rate = session_.filterRate();
    // A file channel that no shown channel maps to keeps an empty name and 0 raw units per mV.
    input.leadNames.assign(static_cast<std::size_t>(channels), std::string());
    input.rawPerMv.assign(static_cast<std::size_t>(channels), 0.0);
    // k counts channels as the window shows them. fileChannel maps each one to the file, and a
    // mapping outside the file is skipped.
    for (int k = 0; k < recording.channelCount && k < channels; ++k) {
        const int fileChannel = recording.fileChannel[static_cast<std::size_t>(k)];
        if (fileChannel < 0 || fileChannel >= channels) continue;
        std::string name = recording.channelTable.leadName(k);
        // Trims leading and trailing spaces. An all-space name ends up empty.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        input.leadNames[static_cast<std::size_t>(fileChannel)] = name;
        input.rawPerMv[static_cast<std::size_t>(fileChannel)] =
            rawUnitsPerMillivolt(recording.channelTable.cell(ChannelColumn::Gain, k + 1));
    }
    // The frames pass through the display filters designed at the filter rate, so the analysis
    // sees the traces as shown.
    FilteredFrames shown(*file, session_.filters().designs(channels, input.rate));
    analysis::StudyResult result;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = analysis::analyseStudy(shown, input, result, error);
    QGuiApplication::restoreOverrideCursor();
    if (!done)
        return say(QCoreApplication::translate("StudyAnalysis", "Study analysis: %1").arg(QString::fromStdString(error)));
    // The beat view reads the His lead again, as shown, around the beat chosen.
    const std::string path = session_.path();
    const ExportHeader header = recording.header;
    const FileIdentity identity = session_.identity();
    std::vector<FilterDesign> designs = session_.filters().designs(channels, input.rate);
    // The reader keeps copies of the path, header, identity and filter designs, and opens the file
    // again on every call. It returns nothing for a bad lead, an empty range or a failed read. The
    // frames are interleaved: channels 12, lead 3 and frame 2 take index 2 * 12 + 3 = 27.
    shown_->setLeadReader([path, header, identity, designs, channels](int lead, int64_t from, int64_t to) {
        std::string why;
        std::vector<int16_t> frames, values;
        const std::unique_ptr<ExportFileFrames> source = ExportFileFrames::open(path, header, why, identity);
        if (!source || lead < 0 || lead >= channels || to <= from) return values;
        FilteredFrames filtered(*source, designs);
        if (!filtered.read(from, to, frames, why)) return values;
        for (int64_t f = 0; f < to - from; ++f) values.push_back(frames[static_cast<std::size_t>(f * channels + lead)]);
        return values;
    });
    // These are set only after a successful run, so later comparisons refer to the result the
    // window shows.
    analysedPath_ = session_.path();
    leadNames_ = input.leadNames;
    filters_.clear();
    for (int c = 0; c < channels; ++c) filters_.push_back(session_.filters().filter(c));
    // The corrections the readings hold (made before, or opened with them) apply to it.
    shown_->showResult(result, input.leadNames, input.rawPerMv,
                       QFileInfo(QString::fromLocal8Bit(session_.path().c_str())).fileName(),
                       studyCorrections(session_.marks().studyCorrections));
    return true;
}

MorePages WindowStudyAnalysis::reportPages(bool deidentified) const {
    // No pages unless the window is visible and holds the open recording's analysis.
    if (!shown_ || !shown_->isVisible() || !session_.isOpen() || session_.path() != analysedPath_) return {};
    // The part of the path after its last '/', or the whole path when it has none:
    // "/data/study.edf" gives "study.edf". It is empty when de-identified.
    const std::string name =
        deidentified ? std::string() : analysedPath_.substr(analysedPath_.find_last_of('/') == std::string::npos
                                                                 ? 0
                                                                 : analysedPath_.find_last_of('/') + 1);
    // The result, names and filters are copied into the pager, so it draws them as they stand at
    // this call.
    return [result = shown_->result(), leads = leadNames_, filters = filters_, name](QPainter& painter,
                                                                                     QPagedPaintDevice& device) {
        return drawStudyReportPages(painter, device, result, StudyReportNames{leads, filters}, name);
    };
}

}  // namespace velundia
