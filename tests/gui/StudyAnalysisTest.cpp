// Tool, "Study analysis...": off until asked, the last Tool item; the window's tables and curves
// hold what the program found in a generated study, and nothing in the view changes.
#include "app/StudyAnalysisWindow.h"
#include "tests/gui/GuiFixture.h"
#include "tools/SyntheticStudy.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QStatusBar>
#include <QTableWidget>

namespace velundia::testing {
namespace {

using StudyAnalysisTest = WindowTest;

TEST_F(StudyAnalysisTest, OffUntilAskedAndTheLastToolItem) {
    auto* item = child<QAction>("StudyAnalysisItem");
    const QList<QAction*> tool = item->associatedObjects().isEmpty()
                                     ? QList<QAction*>()
                                     : qobject_cast<QMenu*>(item->associatedObjects().front())->actions();
    ASSERT_FALSE(tool.isEmpty());
    EXPECT_EQ(tool.back(), item);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("StudyAnalysisWindow")), nullptr);
    item->trigger();
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Open a recording first."));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("StudyAnalysisWindow")), nullptr);
}

TEST_F(StudyAnalysisTest, ShowsTheBeatsStepsAndCurvesFoundAndChangesNothingInTheView) {
    cli::StudyOptions options;
    options.rate = 2000;
    options.stimLead = "CS 9-10";
    const cli::SyntheticStudy study = cli::synthesizeStudy(options);
    open(writeFile(study.file, QStringLiteral("study.dat")));
    const QImage before = window->traceSurface()->toImage();

    child<QAction>("StudyAnalysisItem")->trigger();
    auto* shown = window->findChild<QWidget*>(QStringLiteral("StudyAnalysisWindow"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->windowTitle().endsWith(QStringLiteral("study.dat")));

    auto* beats = shown->findChild<QTableWidget*>(QStringLiteral("StudyBeats"));
    auto* steps = shown->findChild<QTableWidget*>(QStringLiteral("StudySteps"));
    ASSERT_TRUE(beats && steps);
    EXPECT_EQ(beats->rowCount(), static_cast<int>(study.truth.beats.size()));
    ASSERT_EQ(steps->rowCount(), static_cast<int>(study.truth.steps.size()));
    // The first step as the table reads it: S1S2 480, captured and conducted.
    EXPECT_EQ(steps->item(0, 4)->text(), QStringLiteral("480"));
    EXPECT_EQ(steps->item(0, 10)->text(), QStringLiteral("yes"));
    EXPECT_EQ(steps->item(steps->rowCount() - 1, 10)->text(), QStringLiteral("no"));
    const QString summary = shown->findChild<QLabel*>(QStringLiteral("StudySummary"))->text();
    EXPECT_TRUE(summary.contains(QStringLiteral("atrial ERP 230"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("at S1S2 390"))) << summary.toStdString();

    // The curves: one A2H2 point a step that reached the His.
    int conducted = 0;
    for (const cli::StudyStepTruth& s : study.truth.steps) conducted += s.avConduction;
    const QChart* chart = shown->findChild<QChartView*>(QStringLiteral("StudyCurves"))->chart();
    ASSERT_GE(chart->series().size(), 2);
    EXPECT_EQ(static_cast<QLineSeries*>(chart->series().front())->count(), conducted);

    // The His lead around the S2 beat of the first step, with its marks and the stimulus.
    int s2Row = -1;
    for (int row = 0; row < beats->rowCount() && s2Row < 0; ++row)
        if (beats->item(row, 11)->text().startsWith(QStringLiteral("S2 at "))) s2Row = row;
    ASSERT_GE(s2Row, 0);
    beats->setCurrentCell(s2Row, 0);
    QStringList labels;
    for (QAbstractSeries* series : shown->findChild<QChartView*>(QStringLiteral("StudyBeatView"))->chart()->series())
        labels << series->name();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("HIS d"), QStringLiteral("A"), QStringLiteral("H"), QStringLiteral("V"),
                                   QStringLiteral("S2")}));

    EXPECT_EQ(window->traceSurface()->toImage(), before);

    // The loaded section only: what lies in it, at the file's own frames.
    auto* range = shown->findChild<QComboBox*>(QStringLiteral("StudyRange"));
    range->setCurrentIndex(1);
    shown->findChild<QPushButton*>(QStringLiteral("StudyAnalyse"))->click();
    const int64_t loaded = window->session().recording().loadedSamples;
    ASSERT_LT(loaded, static_cast<int64_t>(study.file.samples.front().size()));
    int inside = 0;
    for (const int64_t f : study.truth.stimulusFrames) inside += f < loaded;
    EXPECT_TRUE(shown->findChild<QLabel*>(QStringLiteral("StudySummary"))
                    ->text()
                    .contains(QStringLiteral("in frames 0 to %1: %2 stimuli").arg(loaded - 1).arg(inside)));
    // Between two markers, when there are none: said, and the tables stay.
    range->setCurrentIndex(2);
    shown->findChild<QPushButton*>(QStringLiteral("StudyAnalyse"))->click();
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Study analysis: place two markers first."));
}

}  // namespace
}  // namespace velundia::testing
