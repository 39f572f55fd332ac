#pragma once

#include "filter/FilterDesign.h"
#include "output/PrintJob.h"
#include "readings/ReadingsFile.h"
#include "readings/TraceMarks.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace velundia {

class StudyAnalysisWindow;
class ViewSession;

// Tool, "Study analysis...": the open recording analysed as the EP study it holds (the frames as
// shown, every display filter applied), in a window of its own. Nothing happens until asked.
class WindowStudyAnalysis {
public:
    // keepCorrections: the reader's corrections into the open recording's readings (saved with them).
    // showMarks: the analysis's marks as corrected, and whether the traces show them (while the
    // window is open); kept for the exports either way.
    using ShowMarks = std::function<void(std::vector<TraceMark>, bool)>;
    using KeepCorrections = std::function<void(std::vector<StudyMarkCorrection>)>;
    WindowStudyAnalysis(QMainWindow& window, const ViewSession& session, QMenu& tool, ShowMarks showMarks = {},
                        KeepCorrections keepCorrections = {});
    // The analysis window, once made (else null).
    StudyAnalysisWindow* analysisWindow() const { return shown_; }
    // The marks corrected on the trace box too (Ctrl with a button, app/StudyTraceDrag), from the
    // first analysis on: box gives the trace box, scene the marks as it shows them now.
    void correctOnTraces(std::function<QWidget*()> box, std::function<TraceMarksScene()> scene) {
        traceBox_ = std::move(box);
        traceScene_ = std::move(scene);
    }
    // The analysis's pages (as corrected, the same as velundia-cli analyse --pdf draws) for the
    // pages after the printed page of a PDF, while its window is open on the open recording;
    // else none. A de-identified report does not name the file.
    MorePages reportPages(bool deidentified) const;
    // Readings were opened: an analysis of this recording takes the corrections they hold.
    void readingsOpened();
    ~WindowStudyAnalysis();

    QAction* StudyAnalysisItem = nullptr;

private:
    void analyse();
    // Runs the analysis over the range and shows it; false (with the status bar's reason) when
    // there is nothing to analyse there.
    bool analyseRange(int range);

    QMainWindow& window_;
    const ViewSession& session_;
    ShowMarks showMarks_;
    KeepCorrections keepCorrections_;
    std::string analysedPath_;
    std::vector<std::string> leadNames_;  // each file channel's lead name, as analysed
    std::vector<LeadFilter> filters_;     // each file channel's display filter, as analysed
    std::function<QWidget*()> traceBox_;
    std::function<TraceMarksScene()> traceScene_;  // the recording the window's result is of
    StudyAnalysisWindow* shown_ = nullptr;  // a child window of window_, made at the first use
};

}  // namespace velundia
