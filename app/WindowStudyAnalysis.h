#pragma once

#include <memory>

class QAction;
class QMainWindow;
class QMenu;

namespace velundia {

class StudyAnalysisWindow;
class ViewSession;

// Tool, "Study analysis...": the open recording analysed as the EP study it holds (the frames as
// shown, every display filter applied), in a window of its own. Nothing happens until asked.
class WindowStudyAnalysis {
public:
    WindowStudyAnalysis(QMainWindow& window, const ViewSession& session, QMenu& tool);
    ~WindowStudyAnalysis();

    QAction* StudyAnalysisItem = nullptr;

private:
    void analyse();
    // Runs the analysis over the range and shows it; false (with the status bar's reason) when
    // there is nothing to analyse there.
    bool analyseRange(int range);

    QMainWindow& window_;
    const ViewSession& session_;
    StudyAnalysisWindow* shown_ = nullptr;  // a child window of window_, made at the first use
};

}  // namespace velundia
