#pragma once

#include "analysis/StudyResult.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace velundia {

// The study analysis's own window: what the program found, as a table of beats, a table of
// protocol steps and the AV nodal conduction curves (A2H2 and H1H2 against A1A2, with the AV
// nodal ERP and the jumps marked). It shows; it changes nothing in the recording or the view.
class StudyAnalysisWindow final : public QWidget {
public:
    // The stretch analysed: the whole file, the loaded section, between the first two markers.
    enum Range { WholeFile, LoadedSection, BetweenMarkers };

    // analyse: runs the analysis over the range chosen (Analyse, or a change of the range).
    StudyAnalysisWindow(QWidget* owner, std::function<void(Range)> analyse);
    Range range() const;

    // leads: each file channel's lead name; title: the recording's file name.
    void showResult(const analysis::StudyResult& result, const std::vector<std::string>& leads, const QString& title);

private:
    void fillBeats(const analysis::StudyResult& result);
    void fillSteps(const analysis::StudyResult& result, const std::vector<std::string>& leads);
    void drawCurves(const analysis::StudyResult& result, const std::vector<std::string>& leads);

    std::function<void(Range)> analyse_;
    QComboBox* range_ = nullptr;
    QLabel* summary_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* beats_ = nullptr;
    QTableWidget* steps_ = nullptr;
    QChartView* curves_ = nullptr;
};

}  // namespace velundia
