#pragma once

#include "analysis/StudyChanges.h"
#include "analysis/StudyCorrections.h"
#include "analysis/StudyResult.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace velundia {

class StudyBeatView;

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
    void setLeadReader(LeadReader reader) {
        readLead_ = std::move(reader);
        beatFrom_ = beatTo_ = -1;
    }

    // leads: each file channel's lead name; title: the recording's file name.
    // rawPerMv: each file channel's raw units a millivolt.
    void showResult(const analysis::StudyResult& result, const std::vector<std::string>& leads,
                    const std::vector<double>& rawPerMv, const QString& title,
                    const analysis::StudyCorrections& corrections = {});
    // The His lead around beat `row` of the table, with the marks found on it (A, H, V) and the
    // stimuli (S1..S4) in that stretch.
    void showBeat(int row);

    // The reader's corrections: applied to what the program found, every table, curve and number
    // follows at once. `changed` is called with the result as corrected after each (and after
    // every analysis, and when the window is shown), so the main window's marks follow too.
    const analysis::StudyCorrections& corrections() const { return corrections_; }
    void setCorrections(const analysis::StudyCorrections& corrections);
    bool correct(analysis::MarkKind kind, std::optional<int64_t> at, std::optional<int64_t> to);
    const analysis::StudyResult& result() const { return result_; }
    const analysis::StudyResult& found() const { return found_; }
    void setChanged(std::function<void(const analysis::StudyResult&)> changed) { changed_ = std::move(changed); }
    // Called when the window is closed (its marks leave the traces).
    void setClosed(std::function<void()> closed) { closed_ = std::move(closed); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The result as corrected, shown: after a correction only the rows, points and texts that
    // changed are set again; else everything is. known: result_ is corrected already (in place)
    // and these are its changes.
    void showCorrected(const analysis::StudyChanges* known = nullptr);
    void fillBeats(const analysis::StudyResult& result, const std::vector<std::size_t>* rows);
    void fillSteps(const analysis::StudyResult& result, const std::vector<std::string>& leads,
                   const std::vector<std::size_t>* rows);
    void drawCurves(const analysis::StudyResult& result, const std::vector<std::string>& leads);

    std::function<void(Range)> analyse_;
    LeadReader readLead_;
    analysis::StudyResult found_;   // as the program found it
    analysis::StudyResult result_;  // as corrected by the reader
    bool tablesShowResult_ = false;    // the tables and curves show result_ (so a correction updates them)
    std::vector<int16_t> beatValues_;  // the His lead as last read for the beat view
    int64_t beatFrom_ = -1, beatTo_ = -1;
    analysis::StudyCorrections corrections_;
    std::function<void(const analysis::StudyResult&)> changed_;
    std::function<void()> closed_;
    QString title_;
    int row_ = -1;
    std::vector<std::string> leads_;
    std::vector<double> rawPerMv_;
    StudyBeatView* beat_ = nullptr;
    QComboBox* range_ = nullptr;
    QLabel* summary_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* beats_ = nullptr;
    QTableWidget* steps_ = nullptr;
    QChartView* curves_ = nullptr;
};

}  // namespace velundia
