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

    // Reads frames [from, to) of one file channel as shown, in raw units; empty when it cannot.
    using LeadReader = std::function<std::vector<int16_t>(int lead, int64_t from, int64_t to)>;
    void setLeadReader(LeadReader reader) { readLead_ = std::move(reader); }

    // leads: each file channel's lead name; title: the recording's file name.
    // rawPerMv: each file channel's raw units a millivolt.
    void showResult(const analysis::StudyResult& result, const std::vector<std::string>& leads,
                    const std::vector<double>& rawPerMv, const QString& title);
    // The His lead around beat `row` of the table, with the marks found on it (A, H, V) and the
    // stimuli (S1..S4) in that stretch.
    void showBeat(int row);

private:
    void fillBeats(const analysis::StudyResult& result);
    void fillSteps(const analysis::StudyResult& result, const std::vector<std::string>& leads);
    void drawCurves(const analysis::StudyResult& result, const std::vector<std::string>& leads);

    std::function<void(Range)> analyse_;
    LeadReader readLead_;
    analysis::StudyResult result_;
    std::vector<std::string> leads_;
    std::vector<double> rawPerMv_;
    QChartView* beat_ = nullptr;
    QComboBox* range_ = nullptr;
    QLabel* summary_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* beats_ = nullptr;
    QTableWidget* steps_ = nullptr;
    QChartView* curves_ = nullptr;
};

}  // namespace velundia
