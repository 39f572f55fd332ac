/*
 * A separate top-level window that shows a study analysis. The Analyse button passes the chosen
 * Range to the analyse callback. showResult takes the program's findings and the reader's
 * corrections, and showCorrected applies the corrections to produce result_. showCorrected then
 * writes the summary, the beats and steps tables, the A1A2 curves and the His-lead beat chart.
 * When the set of changes is known, only the changed table rows and moved curve points are
 * rewritten. Drags in the beat view arrive through correct. The changed_, closed_ and readLead_
 * callbacks are called only when they are set.
 */
#include "app/StudyAnalysisWindow.h"

#include "app/StudyBeatView.h"

#include "analysis/StudyChanges.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velundia {

namespace {

QString studyText(const char* text) { return QCoreApplication::translate("StudyAnalysis", text); }

// Rounds to 0.1 ms and drops the decimal when it is zero. For example, 12.34 becomes 123 tenths
// and shows as "12.3", while 12.96 becomes 130 tenths and shows as "13". An empty optional gives
// an empty cell.
QString msCell(const std::optional<double>& ms) {
    return ms ? QString::number(std::round(*ms * 10) / 10, 'f', std::fmod(std::round(*ms * 10), 10.0) == 0 ? 0 : 1)
              : QString();
}

QString frameCell(const std::optional<int64_t>& frame) { return frame ? QString::number(*frame) : QString(); }

QString yesNo(bool value) { return value ? studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "yes")) : studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "no")); }

// An index outside the list, such as -1 when no lead was found, gives an empty name. The bytes are
// read as Latin-1.
QString leadName(const std::vector<std::string>& leads, int lead) {
    return lead >= 0 && lead < static_cast<int>(leads.size())
               ? QString::fromLatin1(leads[static_cast<std::size_t>(lead)].c_str())
               : QString();
}

// The cells of a row; items already there take their new texts. widen: the columns grow to fit a
// new text (a full fill sizes them all at once after).
void setRow(QTableWidget* table, int row, const QStringList& cells, bool widen = false) {
    for (int c = 0; c < cells.size(); ++c) {
        if (QTableWidgetItem* there = table->item(row, c)) {
            // An unchanged text is skipped, so the item is not touched and its column is not
            // widened.
            if (there->text() == cells[c]) continue;
            there->setText(cells[c]);
            if (widen) {
                // The needed width is the text's advance plus the focus-frame margin on both sides
                // plus 8 pixels. The column only ever grows here.
                const int wanted = table->fontMetrics().horizontalAdvance(cells[c]) +
                                   2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 8;
                if (table->columnWidth(c) < wanted) table->setColumnWidth(c, wanted);
            }
            continue;
        }
        // A new item is selectable but not editable, and right-aligned. New items are not widened
        // here, because a full fill sizes all columns afterwards.
        auto* item = new QTableWidgetItem(cells[c]);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, c, item);
    }
}

// Starts with no rows and one column per header, with the row header hidden and editing turned
// off.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->setVisible(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

}  // namespace

StudyAnalysisWindow::StudyAnalysisWindow(QWidget* owner, std::function<void(Range)> analyse)
    : QWidget(owner, Qt::Window), analyse_(std::move(analyse)) {
    setObjectName(QStringLiteral("StudyAnalysisWindow"));
    resize(980, 640);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    range_ = new QComboBox(this);
    range_->setObjectName(QStringLiteral("StudyRange"));
    // The order of these items must match Range, because range() casts the current index straight
    // to it.
    range_->addItems({studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "The whole file")),
                      studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "The loaded section")),
                      studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Between the first two markers"))});
    auto* run = new QPushButton(studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Analyse")), this);
    run->setObjectName(QStringLiteral("StudyAnalyse"));
    row->addWidget(range_);
    row->addWidget(run);
    row->addStretch(1);
    layout->addLayout(row);
    // The window itself does not analyse. It hands the chosen range to the callback it was given.
    QObject::connect(run, &QPushButton::clicked, this, [this] { analyse_(range()); });
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("StudySummary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("StudyTabs"));
    layout->addWidget(tabs_, 1);
    beats_ = table(tabs_, "StudyBeats",
                   {studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Beat")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "A")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "H")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "V")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "QRS onset")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "AH")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "HV")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "A-A")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "V-V")),
                    studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "S-A")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "S-V")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Stimulus"))});
    steps_ = table(tabs_, "StudySteps",
                   {studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Protocol")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Site")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Drive CL")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "CL")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "S1S2")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "A1A2")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "A2H2")),
                    studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "H1H2")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "V1V2")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "H2V2")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Atrial capture")), studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "AV conduction")),
                    studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "HP conduction")),
                    studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "V capture")),
                    studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "VA"))});
    curves_ = new QChartView(tabs_);
    curves_->setObjectName(QStringLiteral("StudyCurves"));
    curves_->setRenderHint(QPainter::Antialiasing);
    tabs_->addTab(beats_, studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Beats")));
    tabs_->addTab(steps_, studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Protocol steps")));
    tabs_->addTab(curves_, studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Curves")));
    beat_ = new StudyBeatView(tabs_);
    beat_->setToolTip(studyText(
        QT_TRANSLATE_NOOP("StudyAnalysis",
                          "Drag a mark to where the deflection is (a click accepts it); the right button removes or "
                          "accepts the mark under it, or adds an A, H, V or stimulus there. A mark with \"?\" is "
                          "found by the program.")));
    // Each mark the reader drags, accepts, removes or adds in the beat view goes through correct.
    beat_->setCorrect([this](analysis::MarkKind kind, std::optional<int64_t> at, std::optional<int64_t> to) {
        correct(kind, at, to);
    });
    beat_->setObjectName(QStringLiteral("StudyBeatView"));
    beat_->setRenderHint(QPainter::Antialiasing);
    tabs_->addTab(beat_, studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "His lead")));
    // current is the new row, or -1 when the table has no current cell. In that case showBeat
    // keeps the remembered row.
    QObject::connect(beats_, &QTableWidget::currentCellChanged, this, [this](int current, int, int, int) { showBeat(current); });
}

// Index 0, 1 and 2 map to the whole file, the loaded section and the stretch between the first two
// markers.
StudyAnalysisWindow::Range StudyAnalysisWindow::range() const { return static_cast<Range>(range_->currentIndex()); }

void StudyAnalysisWindow::showResult(const analysis::StudyResult& found, const std::vector<std::string>& leads,
                                     const std::vector<double>& rawPerMv, const QString& title,
                                     const analysis::StudyCorrections& corrections) {
    // Everything is replaced. row_ moves back to the first beat (-1 when there are none).
    // tablesShowResult_ set to false forces a full refill of the tables and a new curves chart.
    // Setting beatFrom_ and beatTo_ to -1 forces the His lead to be read again.
    corrections_ = corrections;
    title_ = title;
    found_ = found;
    leads_ = leads;
    rawPerMv_ = rawPerMv;
    row_ = found.beats.empty() ? -1 : 0;
    tablesShowResult_ = false;
    beatFrom_ = beatTo_ = -1;
    showCorrected();
}

// Keeps found_ and recomputes result_ from it. Because the tables already show a result, only the
// rows that differ are rewritten.
void StudyAnalysisWindow::setCorrections(const analysis::StudyCorrections& corrections) {
    corrections_ = corrections;
    showCorrected();
}

bool StudyAnalysisWindow::correct(analysis::MarkKind kind, std::optional<int64_t> at, std::optional<int64_t> to) {
    // The correction is checked against result_, the corrected result now shown.
    const bool done = corrections_.correct(result_, kind, at, to);
    // A mark moved or accepted: only what it reads into is measured again, in place.
    if (done && at && to && tablesShowResult_)
        if (const std::optional<analysis::StudyChanges> changes = analysis::moveMark(result_, kind, *at, *to)) {
            showCorrected(&*changes);
            return true;
        }
    showCorrected();  // a refused correction puts the dragged mark back
    return done;
}

void StudyAnalysisWindow::closeEvent(QCloseEvent* event) {
    // closed_ is told before the base class handles the close.
    if (closed_) closed_();
    QWidget::closeEvent(event);
}

void StudyAnalysisWindow::showEvent(QShowEvent* event) {
    // Each time the window is shown, the current result is reported again through changed_.
    if (changed_) changed_(result_);
    QWidget::showEvent(event);
}

void StudyAnalysisWindow::showCorrected(const analysis::StudyChanges* known) {
    // What the tables show already stays: only the rows that changed are written again.
    std::optional<analysis::StudyChanges> changes;
    if (known) {
        // With a known change set, result_ has already been updated by moveMark, so it is not
        // recomputed from found_.
        changes = *known;
    } else {
        analysis::StudyResult corrected = analysis::applyCorrections(found_, corrections_);
        // A diff is taken only when the tables already show a result. Otherwise changes stays
        // empty and everything is filled whole.
        if (tablesShowResult_) changes = analysis::studyChanges(result_, corrected);
        result_ = std::move(corrected);
    }
    // When the change set's rows flag is set, the list is dropped, and both tables are cleared to
    // their new size and refilled.
    if (changes && changes->rows) changes.reset();
    const analysis::StudyResult& result = result_;
    const std::vector<std::string>& leads = leads_;
    const QString& title = title_;
    setWindowTitle(studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Study analysis - %1")).arg(title));
    // QString::arg fills the lowest-numbered placeholder first. The three counts fill %1 to %3,
    // the three lead names fill %4 to %6, from fills %7, and to - 1 fills %8. The last frame is to
    // - 1 because to is one past the end.
    QString text = studyText(QT_TRANSLATE_NOOP("StudyAnalysis",
                                               "Found by the program in frames %7 to %8: %1 stimuli, %2 beats, %3 "
                                               "protocols. His lead %4, atrial lead %5, surface lead %6. Frames from "
                                               "the file's first frame; times in ms."))
                       .arg(result.stimuli.size())
                       .arg(result.beats.size())
                       .arg(result.protocols.size())
                       .arg(leadName(leads, result.hisLead), leadName(leads, result.atrialLead),
                            leadName(leads, result.surfaceLead))
                       .arg(result.from)
                       .arg(result.to - 1);
    // Only S1S2 protocols get a summary line. Ventricular ones report ventricular ERP and VA
    // block; the others report atrial, AV nodal and His-Purkinje refractory periods and the jumps.
    // A missing value reads "not reached".
    for (const analysis::Protocol& p : result.protocols) {
        if (p.kind != "S1S2") continue;
        if (p.ventricular) {
            text += QLatin1Char('\n') +
                    studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "%1 from %2 at %3 ms: ventricular ERP %4, VA block %5"))
                        .arg(QString::fromStdString(p.kind), leadName(leads, p.site), msCell(p.driveClMs),
                             p.ventricularErpMs ? msCell(p.ventricularErpMs) : studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "not reached")),
                             p.vaBlockMs ? msCell(p.vaBlockMs) : studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "not reached")));
            continue;
        }
        // The seven-argument arg fills %1 to %7. The jumps text then fills %8, as "+increase at
        // S1S2 coupling" entries joined by commas, or "none".
        text += QLatin1Char('\n') + studyText(QT_TRANSLATE_NOOP("StudyAnalysis",
                                                                "%1 from %2 at %3 ms: atrial ERP %4, AV nodal ERP %5, "
                                                                "AV nodal FRP %6, His-Purkinje ERP %7, jumps %8"))
                                        .arg(QString::fromStdString(p.kind), leadName(leads, p.site),
                                             msCell(p.driveClMs), p.atrialErpMs ? msCell(p.atrialErpMs) : studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "not reached")),
                                             p.avNodalErpMs ? msCell(p.avNodalErpMs) : studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "not reached")),
                                             p.avNodalFrpMs ? msCell(p.avNodalFrpMs) : studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "not reached")),
                                             p.hisPurkinjeErpMs ? msCell(p.hisPurkinjeErpMs) : studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "not reached")))
                                        .arg(p.jumps.empty() ? studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "none")) : [&] {
                                            QStringList jumps;
                                            for (const analysis::Jump& j : p.jumps)
                                                jumps << studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "+%1 at S1S2 %2")).arg(msCell(j.a2h2IncreaseMs), msCell(j.s1s2Ms));
                                            return jumps.join(QStringLiteral(", "));
                                        }());
    }
    fillBeats(result, changes ? &changes->beats : nullptr);
    fillSteps(result, leads, changes ? &changes->steps : nullptr);
    // The count of reader corrections is appended only when there is at least one.
    if (!corrections_.empty())
        text += QLatin1Char('\n') +
                studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Marks corrected or accepted by the reader: %1."))
                    .arg(corrections_.all().size());
    summary_->setText(text);
    drawCurves(result, leads);
    // Set only after the tables are filled, so the next correction can diff against what they
    // show.
    tablesShowResult_ = true;
    // The remembered row is clamped to the last beat. For example, row_ 5 with three beats gives
    // 2. With no beats it gives -1, and no current cell is set.
    const int row = std::min(row_, static_cast<int>(result.beats.size()) - 1);
    {
        // The blocker stops currentCellChanged from drawing the beat a second time. showBeat is
        // called once, just below.
        const QSignalBlocker quiet(beats_);
        if (row >= 0) beats_->setCurrentCell(row, 0);
    }
    showBeat(row);
    if (changed_) changed_(result_);
}

void StudyAnalysisWindow::showBeat(int row) {
    // A row of -1 leaves row_ as it is, so a table losing its current cell does not lose the beat
    // to return to.
    if (row >= 0) row_ = row;
    // The marks are cleared first, so the view holds none of the old chart's series, which are
    // deleted with that chart at the end.
    beat_->setMarks(0, result_.rate, {});
    auto* chart = new QChart;
    chart->setObjectName(QStringLiteral("StudyBeatChart"));
    const int his = result_.hisLead;
    if (row >= 0 && row < static_cast<int>(result_.beats.size()) && his >= 0 && readLead_) {
        const analysis::Beat& b = result_.beats[static_cast<std::size_t>(row)];
        // The beat is centred on its A, else its V, else its QRS onset, else frame 0.
        const int64_t centre = b.a ? *b.a : b.v ? *b.v : b.qrsOnset.value_or(0);
        const double rate = result_.rate;
        // The window spans 0.25 s before and 0.45 s after the centre, clipped to the analysed
        // range. At 1000 frames/s with the centre at 10000, it covers frames 9750 to 10450.
        const int64_t from = std::max(result_.from, centre - static_cast<int64_t>(0.25 * rate));
        const int64_t to = std::min(result_.to, centre + static_cast<int64_t>(0.45 * rate));
        // The same stretch again (the beat shown after a correction): as read before.
        if (from != beatFrom_ || to != beatTo_) {
            // readLead_ returns the raw His samples for frames from to to. They are kept, so
            // redrawing the same beat after a correction does not read them again.
            beatValues_ = readLead_(his, from, to);
            beatFrom_ = from;
            beatTo_ = to;
        }
        const std::vector<int16_t>& values = beatValues_;
        // A calibration of zero or less gives a divisor of 1, so the raw values are plotted as
        // they are.
        const double perMv = rawPerMv_[static_cast<std::size_t>(his)] > 0 ? rawPerMv_[static_cast<std::size_t>(his)] : 1;
        // At 1000 frames/s, a frame 25 after the centre sits at 25 ms.
        const auto msOf = [&](int64_t frame) { return static_cast<double>(frame - centre) * 1000.0 / rate; };
        // A mark outside the samples read is drawn at 0 mV.
        const auto mvAt = [&](int64_t frame) {
            return frame >= from && frame < from + static_cast<int64_t>(values.size())
                       ? values[static_cast<std::size_t>(frame - from)] / perMv
                       : 0.0;
        };
        auto* trace = new QLineSeries(chart);
        trace->setName(leadName(leads_, his));
        for (std::size_t k = 0; k < values.size(); ++k) trace->append(msOf(from + static_cast<int64_t>(k)), values[k] / perMv);
        chart->addSeries(trace);
        // One labelled series a mark, so that each point carries its letter: bright and solid when
        // the reader accepted or corrected it, hollow and with a "?" when found by the program.
        std::vector<StudyBeatView::Mark> marks;
        const auto mark = [&](analysis::MarkKind kind, const QString& label, int64_t frame, QColor colour,
                              bool byReader) {
            auto* point = new QScatterSeries(chart);
            const QString text = byReader ? label : label + QLatin1Char('?');
            point->setName(text);
            point->setMarkerSize(byReader ? 10 : 9);
            // A program-found mark is half-transparent and hollow. A reader's mark is filled and
            // slightly larger.
            if (!byReader) colour.setAlpha(150);
            point->setColor(byReader ? colour : QColor(Qt::transparent));
            point->setBorderColor(colour);
            point->setPointLabelsFormat(text);
            point->setPointLabelsColor(colour);
            point->setPointLabelsVisible(true);
            point->append(msOf(frame), mvAt(frame));
            chart->addSeries(point);
            // Each mark keeps its own series, so the beat view can move that single point when it
            // is dragged.
            marks.push_back({kind, frame, point});
        };
        if (b.a) mark(analysis::MarkKind::A, QStringLiteral("A"), *b.a, QColor(0, 120, 0), b.byReader.a);
        if (b.h) mark(analysis::MarkKind::H, QStringLiteral("H"), *b.h, QColor(200, 0, 0), b.byReader.h);
        if (b.v) mark(analysis::MarkKind::V, QStringLiteral("V"), *b.v, QColor(0, 0, 200), b.byReader.v);
        // Only stimuli inside the window are marked. A stimulus without a label shows as "S".
        for (const analysis::Stimulus& s : result_.stimuli)
            if (s.frame >= from && s.frame < to)
                mark(analysis::MarkKind::Stimulus, QString::fromStdString(s.label.empty() ? "S" : s.label), s.frame,
                     QColor(120, 120, 120), s.byReader);
        // The view gets the centre and the rate, so it can turn a dragged position back into a
        // frame.
        beat_->setMarks(centre, rate, std::move(marks));
        chart->createDefaultAxes();
        chart->setTitle(studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Beat %1 on %2, ms from frame %3"))
                            .arg(row + 1)
                            .arg(leadName(leads_, his))
                            .arg(centre));
        chart->legend()->setVisible(false);
    } else {
        chart->setTitle(studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "Choose a beat in the table")));
    }
    // The chart view releases its previous chart without deleting it, so the old chart is deleted
    // here, after the new one is set.
    QChart* old = beat_->chart();
    beat_->setChart(chart);
    delete old;
}

void StudyAnalysisWindow::fillBeats(const analysis::StudyResult& result, const std::vector<std::size_t>* rows) {
    // The stimulus cell shows "label at frame" only when the beat is linked to a stimulus index of
    // 0 or more.
    const auto fill = [&](std::size_t k) {
        const analysis::Beat& b = result.beats[k];
        QString stimulus;
        if (b.stimulus >= 0) {
            const analysis::Stimulus& s = result.stimuli[static_cast<std::size_t>(b.stimulus)];
            stimulus = studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "%1 at %2")).arg(QString::fromStdString(s.label)).arg(s.frame);
        }
        setRow(
            beats_, static_cast<int>(k),
            {QString::number(k + 1), frameCell(b.a), frameCell(b.h), frameCell(b.v), frameCell(b.qrsOnset),
             msCell(b.ahMs), msCell(b.hvMs), msCell(b.aaMs), msCell(b.vvMs), msCell(b.saMs), msCell(b.svMs), stimulus},
            rows != nullptr);
    };
    // With a row list, only those rows are rewritten, and the row count and column widths stay as
    // they are, apart from growing. Without a list, the table is sized to the beats, refilled and
    // fitted to its contents.
    if (rows) {
        for (const std::size_t k : *rows) fill(k);
        return;
    }
    beats_->setRowCount(static_cast<int>(result.beats.size()));
    for (std::size_t k = 0; k < result.beats.size(); ++k) fill(k);
    beats_->resizeColumnsToContents();
}

void StudyAnalysisWindow::fillSteps(const analysis::StudyResult& result, const std::vector<std::string>& leads,
                                    const std::vector<std::size_t>* rows) {
    if (!rows) {
        int count = 0;
        for (const analysis::Protocol& p : result.protocols) count += static_cast<int>(p.steps.size());
        steps_->setRowCount(count);
    }
    // Rows are numbered across all protocols in order. wanted walks the list alongside that
    // number, so the list has to be ascending. For example, with rows {2, 5}, steps 0, 1, 3 and 4
    // are skipped, 2 and 5 are written, and the loop returns at the next step.
    auto wanted = rows ? rows->begin() : std::vector<std::size_t>::const_iterator();
    std::size_t row = 0;
    for (std::size_t n = 0; n < result.protocols.size(); ++n) {
        const analysis::Protocol& p = result.protocols[n];
        for (const analysis::ProtocolStep& s : p.steps) {
            const std::size_t at = row++;
            if (rows) {
                if (wanted == rows->end()) return;
                if (*wanted != at) continue;
                ++wanted;
            }
            // The protocol column reads "number kind", counted from 1. Ventricular capture is left
            // empty for protocols that are not ventricular.
            setRow(steps_, static_cast<int>(at),
                   {QStringLiteral("%1 %2").arg(n + 1).arg(QString::fromStdString(p.kind)), leadName(leads, p.site),
                    msCell(p.driveClMs), msCell(s.clMs), msCell(s.s1s2Ms), msCell(s.a1a2Ms), msCell(s.a2h2Ms),
                    msCell(s.h1h2Ms), msCell(s.v1v2Ms), msCell(s.h2v2Ms), yesNo(s.atrialCapture), yesNo(s.avConduction),
                    yesNo(s.hpConduction), p.ventricular ? yesNo(s.ventricularCapture) : QString(), msCell(s.vaMs)},
                   rows != nullptr);
        }
    }
    if (!rows) steps_->resizeColumnsToContents();
}

void StudyAnalysisWindow::drawCurves(const analysis::StudyResult& result, const std::vector<std::string>& leads) {
    QList<QPointF> a2h2Points, h1h2Points, markPoints;
    double low = 1e9, high = 0, top = 0;
    QString site;
    // Only the first atrial S1S2 protocol is drawn. Its steps that have an A1A2 are sorted
    // ascending, so both lines run left to right.
    for (const analysis::Protocol& p : result.protocols) {
        if (p.kind != "S1S2" || p.ventricular) continue;
        site = leadName(leads, p.site);
        std::vector<const analysis::ProtocolStep*> steps;
        for (const analysis::ProtocolStep& s : p.steps)
            if (s.a1a2Ms) steps.push_back(&s);
        std::sort(steps.begin(), steps.end(), [](const auto* x, const auto* y) { return *x->a1a2Ms < *y->a1a2Ms; });
        for (const analysis::ProtocolStep* s : steps) {
            low = std::min(low, *s->a1a2Ms);
            high = std::max(high, *s->a1a2Ms);
            if (s->a2h2Ms) a2h2Points.append(QPointF(*s->a1a2Ms, *s->a2h2Ms));
            if (s->h1h2Ms) h1h2Points.append(QPointF(*s->a1a2Ms, *s->h1h2Ms));
            top = std::max({top, s->a2h2Ms.value_or(0), s->h1h2Ms.value_or(0)});
        }
        // The AV nodal ERP is marked on the A1A2 axis at 0. Each jump is marked at the step whose
        // S1S2 equals the jump's exactly and which has an A2H2.
        if (p.avNodalErpMs) markPoints.append(QPointF(*p.avNodalErpMs, 0));
        for (const analysis::Jump& j : p.jumps)
            for (const analysis::ProtocolStep* s : steps)
                if (s->s1s2Ms && *s->s1s2Ms == j.s1s2Ms && s->a2h2Ms)
                    markPoints.append(QPointF(*s->a1a2Ms, *s->a2h2Ms));
        break;  // the first extrastimulus protocol; the table holds every one
    }
    const QString title =
        site.isEmpty() ? studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "No extrastimulus protocol found"))
        : corrections_.empty()
            ? studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "AV nodal conduction, paced from %1 (found by the program)"))
                  .arg(site)
            : studyText(QT_TRANSLATE_NOOP(
                            "StudyAnalysis",
                            "AV nodal conduction, paced from %1 (found by the program, corrected by the reader)"))
                  .arg(site);
    const auto ranges = [&](QValueAxis* x, QValueAxis* y) {
        // high stays 0 when no step has an A1A2, and the axes are then left unchanged. For
        // example, low 230, high 480 and top 310 give x from 150 to 550 and y from 0 to 500.
        if (high <= 0) return;
        x->setRange(std::floor(low / 50) * 50 - 50, std::ceil(high / 50) * 50 + 50);
        y->setRange(0, std::ceil(top / 100) * 100 + 100);
    };

    // After a correction: only the points that moved, the ranges and the title.
    if (QChart* shown = tablesShowResult_ ? curves_->chart() : nullptr; shown && shown->series().size() == 3 &&
                                                                        shown->axes(Qt::Horizontal).size() == 1 &&
                                                                        shown->axes(Qt::Vertical).size() == 1) {
        // The series are taken in the order they were added: A2H2, H1H2, then the marks.
        const QList<QPointF>* points[] = {&a2h2Points, &h1h2Points, &markPoints};
        for (int k = 0; k < 3; ++k) {
            auto* series = static_cast<QXYSeries*>(shown->series()[k]);
            const QList<QPointF>& wanted = *points[k];
            // A different point count replaces the whole list. Otherwise, only the points that
            // differ are replaced, so an unchanged curve is not redrawn.
            if (series->count() != wanted.size()) {
                series->replace(wanted);
                continue;
            }
            for (int i = 0; i < wanted.size(); ++i)
                if (series->at(i) != wanted[i]) series->replace(i, wanted[i]);
        }
        ranges(static_cast<QValueAxis*>(shown->axes(Qt::Horizontal).front()),
               static_cast<QValueAxis*>(shown->axes(Qt::Vertical).front()));
        if (shown->title() != title) shown->setTitle(title);
        return;
    }

    auto* chart = new QChart;
    chart->setObjectName(QStringLiteral("StudyChart"));
    auto* a2h2 = new QLineSeries(chart);
    a2h2->setName(studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "A2H2")));
    a2h2->append(a2h2Points);
    auto* h1h2 = new QLineSeries(chart);
    h1h2->setName(studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "H1H2")));
    h1h2->append(h1h2Points);
    auto* marks = new QScatterSeries(chart);
    marks->setName(studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "AV nodal ERP, jump")));
    marks->setMarkerSize(12);
    marks->append(markPoints);
    chart->addSeries(a2h2);
    chart->addSeries(h1h2);
    chart->addSeries(marks);
    auto* x = new QValueAxis(chart);
    x->setTitleText(studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "A1A2 (ms)")));
    auto* y = new QValueAxis(chart);
    y->setTitleText(studyText(QT_TRANSLATE_NOOP("StudyAnalysis", "ms")));
    ranges(x, y);
    // Ticks at round milliseconds: every 50 ms along A1A2, every 100 ms up.
    for (auto [axis, step] : {std::pair{x, 50.0}, std::pair{y, 100.0}}) {
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        axis->setTickInterval(step);
        axis->setLabelFormat(QStringLiteral("%d"));
    }
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Every series is attached to both axes, or it would not be placed against them.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    chart->setTitle(title);
    // As with the beat chart, the view releases its previous chart without deleting it, so it is
    // deleted here.
    QChart* old = curves_->chart();
    curves_->setChart(chart);
    delete old;
}

}  // namespace velundia
