// Tool, "Study analysis...": off until asked, the last Tool item; the window's tables and curves
// hold what the program found in a generated study, and nothing in the view changes.
#include "app/PictureBox.h"
#include "app/StudyAnalysisWindow.h"
#include "app/StudyBeatView.h"
#include "readings/CaliperGeometry.h"
#include "readings/TraceMarks.h"
#include "session/ViewSession.h"
#include "tests/gui/GuiFixture.h"
#include "tools/SyntheticStudy.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QXYSeries>

#include <edflib.h>

#include <algorithm>
#include <cmath>

namespace velundia::testing {
namespace {

class StudyAnalysisTest : public WindowTest {
protected:
    // A generated study of these options opened in the window.
    cli::SyntheticStudy openStudy(const cli::StudyOptions& options) {
        cli::SyntheticStudy study = cli::synthesizeStudy(options);
        open(writeFile(study.file, QStringLiteral("study.dat")));
        return study;
    }
    // Tool, "Study analysis...": its window, or null.
    StudyAnalysisWindow* showAnalysis() {
        child<QAction>("StudyAnalysisItem")->trigger();
        return window->findChild<StudyAnalysisWindow*>(QStringLiteral("StudyAnalysisWindow"));
    }
};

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
    const cli::SyntheticStudy study = openStudy(options);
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
    // Found by the program: each with a "?" until the reader accepts or corrects it.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("HIS d"), QStringLiteral("A?"), QStringLiteral("H?"),
                                   QStringLiteral("V?"), QStringLiteral("S2?")}));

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

// Pixels of a colour in a picture.
int pixelsOf(const QImage& image, Colour colour) {
    const QRgb rgb = qRgb(colour.red(), colour.green(), colour.blue());
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

TEST_F(StudyAnalysisTest, MarksStandOnTheTracesWhileOpenAndADraggedHMovesEveryNumber) {
    cli::StudyOptions options;
    const cli::SyntheticStudy study = openStudy(options);
    const QImage before = window->overlaySurface()->toImage();
    EXPECT_FALSE(window->session().studyMarksShown());

    child<QAction>("StudyAnalysisItem")->trigger();
    EXPECT_TRUE(window->session().studyMarksShown());
    auto* shown = window->findChild<StudyAnalysisWindow*>(QStringLiteral("StudyAnalysisWindow"));
    ASSERT_NE(shown, nullptr);
    const std::vector<TraceMark>& marks = window->session().studyMarks();
    ASSERT_FALSE(marks.empty());
    for (const TraceMark& m : marks) EXPECT_FALSE(m.byReader);
    const QImage found = window->overlaySurface()->toImage();
    EXPECT_GT(pixelsOf(found, FoundStudyMarkColour), 0) << "the program's marks, dim";
    EXPECT_EQ(pixelsOf(found, StudyMarkColour), 0);

    // The S2 beat of the first step in the His lead view; its H dragged 20 pixels to the right.
    auto* beats = shown->findChild<QTableWidget*>(QStringLiteral("StudyBeats"));
    int s2Row = -1;
    for (int row = 0; row < beats->rowCount() && s2Row < 0; ++row)
        if (beats->item(row, 11)->text().startsWith(QStringLiteral("S2 at "))) s2Row = row;
    ASSERT_GE(s2Row, 0);
    beats->setCurrentCell(s2Row, 0);
    auto* view = shown->findChild<StudyBeatView*>(QStringLiteral("StudyBeatView"));
    shown->findChild<QTabWidget*>(QStringLiteral("StudyTabs"))->setCurrentWidget(view);
    QApplication::processEvents();
    const auto markOf = [&](analysis::MarkKind kind) {
        for (const StudyBeatView::Mark& m : view->marks())
            if (m.kind == kind) return m;
        return StudyBeatView::Mark{};
    };
    const StudyBeatView::Mark h = markOf(analysis::MarkKind::H);
    ASSERT_NE(h.point, nullptr);
    const QPoint at = view->mapFromScene(view->chart()->mapToPosition(h.point->at(0), h.point));
    const QString ahBefore = beats->item(s2Row, 5)->text();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(view->viewport(), at + QPoint(10, 0));
    QTest::mouseMove(view->viewport(), at + QPoint(20, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at + QPoint(20, 0));

    ASSERT_EQ(shown->corrections().all().size(), 1u);
    const analysis::StudyCorrection c = shown->corrections().all().front();
    EXPECT_EQ(c.kind, analysis::MarkKind::H);
    EXPECT_EQ(c.found, h.frame);
    ASSERT_TRUE(c.frame);
    const int64_t moved = *c.frame - h.frame;
    EXPECT_GT(moved, 5) << "20 pixels later";
    // The table, the steps, the curves and the marks on the traces follow.
    EXPECT_EQ(beats->item(s2Row, 2)->text(), QString::number(*c.frame));
    EXPECT_NE(beats->item(s2Row, 5)->text(), ahBefore);
    EXPECT_NEAR(beats->item(s2Row, 5)->text().toDouble(), ahBefore.toDouble() + static_cast<double>(moved), 1.0);
    const analysis::ProtocolStep& first = shown->result().protocols.front().steps.front();
    EXPECT_NEAR(*first.a2h2Ms, *shown->found().protocols.front().steps.front().a2h2Ms + static_cast<double>(moved),
                1.0);
    const auto* curve = static_cast<QLineSeries*>(
        shown->findChild<QChartView*>(QStringLiteral("StudyCurves"))->chart()->series().front());
    bool follows = false;
    for (const QPointF& p : curve->points()) follows = follows || std::abs(p.y() - *first.a2h2Ms) < 1e-9;
    EXPECT_TRUE(follows);
    int byReader = 0;
    for (const TraceMark& m : window->session().studyMarks())
        if (m.byReader) {
            ++byReader;
            EXPECT_EQ(m.frame, *c.frame);
            EXPECT_EQ(m.text, "H");
        }
    EXPECT_EQ(byReader, 1);
    // The first beat's A, in the view, accepted: bright on the traces at once.
    EXPECT_EQ(pixelsOf(window->overlaySurface()->toImage(), StudyMarkColour), 0) << "the moved H is not in the view";
    ASSERT_TRUE(
        shown->correct(analysis::MarkKind::A, *shown->result().beats.front().a, *shown->result().beats.front().a));
    EXPECT_GT(pixelsOf(window->overlaySurface()->toImage(), StudyMarkColour), 0)
        << "the reader's A, bright on the traces";
    EXPECT_EQ(markOf(analysis::MarkKind::H).point->name(), QStringLiteral("H")) << "no longer in question";

    // Saved with the readings (version 2), opened again into a fresh analysis: the H stands where
    // the reader put it.
    const QString saved = folder.filePath(QStringLiteral("study.readings.json"));
    dialogs->exportAnswer = saved;
    child<QAction>("SaveReadings")->trigger();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\"version\": 2")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(QStringLiteral("\"frame\": %1").arg(*c.frame).toUtf8()));

    // Closed: the marks leave the traces, and the picture is as before.
    shown->close();
    EXPECT_FALSE(window->session().studyMarksShown());
    EXPECT_EQ(window->overlaySurface()->toImage(), before);

    open(writeFile(study.file, QStringLiteral("study.dat")));
    EXPECT_TRUE(window->session().marks().studyCorrections.empty()) << "an open starts without corrections";
    dialogs->openAnswer = saved;
    child<QAction>("OpenReadings")->trigger();
    child<QAction>("StudyAnalysisItem")->trigger();
    ASSERT_EQ(shown->corrections().all().size(), 2u);
    EXPECT_EQ(beats->item(s2Row, 2)->text(), QString::number(*c.frame));
    // Readings opened while the window is open: their corrections apply at once.
    shown->setCorrections({});
    EXPECT_NE(beats->item(s2Row, 2)->text(), QString::number(*c.frame));
    child<QAction>("OpenReadings")->trigger();
    EXPECT_EQ(shown->corrections().all().size(), 2u);
    EXPECT_EQ(beats->item(s2Row, 2)->text(), QString::number(*c.frame));
    shown->close();
}

TEST_F(StudyAnalysisTest, WithCtrlAMarkOnTheTracesIsDraggedOrRemovedAndOtherPressesAreTheBoxs) {
    cli::StudyOptions options;
    const cli::SyntheticStudy study = openStudy(options);
    StudyAnalysisWindow* shown = showAnalysis();
    ASSERT_NE(shown, nullptr);
    const TraceMarksScene scene = window->session().studyMarksScene(window->currentControls());
    const auto first = [&](const char* text) {
        for (const TraceMark& m : scene.marks)
            if (m.text == text) return m;
        TraceMark none;
        none.frame = -1;
        return none;
    };
    const TraceMark h = first("H"), v = first("V");
    ASSERT_GE(h.frame, 0);
    ASSERT_GE(v.frame, 0);
    const auto pointOf = [&](const TraceMark& m) {
        int y = 0;
        for (const TraceMarksScene::Row& r : scene.rows)
            if (r.fileChannel == m.fileChannel) y = r.centre;
        return QPoint(
            static_cast<int>(pixelOfFrame(m.frame, scene.firstVisible, scene.sweepNumerator, scene.sweepDenominator)),
            y);
    };
    QWidget* box = window->traceBox();
    const QPoint at = pointOf(h);
    // Without Ctrl the press is the trace box's own: no correction.
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    EXPECT_TRUE(shown->corrections().empty());
    QTest::mousePress(box, Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseMove(box, at + QPoint(5, 0));
    QTest::mouseRelease(box, Qt::LeftButton, Qt::ControlModifier, at + QPoint(8, 0));
    ASSERT_EQ(shown->corrections().all().size(), 1u);
    const analysis::StudyCorrection moved = shown->corrections().all().front();
    EXPECT_EQ(moved.kind, analysis::MarkKind::H);
    EXPECT_EQ(moved.found, h.frame);
    EXPECT_EQ(moved.frame, frameAtPixel(scene.firstVisible, at.x() + 8, scene.sweepNumerator, scene.sweepDenominator));
    EXPECT_EQ(*shown->result().beats.front().h, *moved.frame);
    // Ctrl and the right button: the V removed.
    QTest::mouseClick(box, Qt::RightButton, Qt::ControlModifier, pointOf(v));
    ASSERT_EQ(shown->corrections().all().size(), 2u);
    EXPECT_FALSE(shown->result().beats.front().v);
    // Ctrl away from every mark: the box's again.
    QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier, at + QPoint(40, 0));
    EXPECT_EQ(shown->corrections().all().size(), 2u);
    shown->close();
}

// Every cell of a table and every point of the curves, as the window shows them.
QStringList shownCells(StudyAnalysisWindow* shown) {
    QStringList cells;
    for (const char* name : {"StudyBeats", "StudySteps"}) {
        const auto* table = shown->findChild<QTableWidget*>(QString::fromLatin1(name));
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList line;
            for (int column = 0; column < table->columnCount(); ++column)
                line << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("-"));
            cells << line.join(QLatin1Char('|'));
        }
    }
    const QChart* chart = shown->findChild<QChartView*>(QStringLiteral("StudyCurves"))->chart();
    cells << chart->title();
    for (QAbstractSeries* series : chart->series())
        for (const QPointF& p : static_cast<QXYSeries*>(series)->points())
            cells << QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
    cells << shown->findChild<QLabel*>(QStringLiteral("StudySummary"))->text();
    return cells;
}

// Corrections one after the other update the tables and curves row by row and point by point; the
// window then shows what a fresh analysis with the same corrections fills in whole.
TEST_F(StudyAnalysisTest, RowsUpdatedOneCorrectionAtATimeEqualTheTablesFilledWhole) {
    cli::StudyOptions options;
    const cli::SyntheticStudy study = openStudy(options);
    StudyAnalysisWindow* shown = showAnalysis();
    ASSERT_NE(shown, nullptr);
    const QStringList found = shownCells(shown);
    // The H of every S2 beat moved (the jump's A2H2 among them), an A accepted, a V moved, a
    // stimulus moved (which the window applies in full) and an H removed.
    std::vector<int64_t> s2Hs;
    for (const analysis::Beat& b : shown->result().beats)
        if (b.stimulus >= 0 && shown->result().stimuli[static_cast<std::size_t>(b.stimulus)].label == "S2" && b.h)
            s2Hs.push_back(*b.h);
    ASSERT_GT(s2Hs.size(), 10u);
    for (std::size_t k = 0; k < s2Hs.size(); ++k)
        ASSERT_TRUE(shown->correct(analysis::MarkKind::H, s2Hs[k], s2Hs[k] + (k % 2 ? 9 : -7)));
    const analysis::Beat third = shown->result().beats[3];
    ASSERT_TRUE(shown->correct(analysis::MarkKind::A, *third.a, *third.a));
    ASSERT_TRUE(shown->correct(analysis::MarkKind::V, *third.v, *third.v + 3));
    const int64_t stimulus = shown->result().stimuli[20].frame;
    ASSERT_TRUE(shown->correct(analysis::MarkKind::Stimulus, stimulus, stimulus + 2));
    ASSERT_TRUE(shown->correct(analysis::MarkKind::H, *shown->result().beats[5].h, std::nullopt));
    const QStringList corrected = shownCells(shown);
    EXPECT_NE(corrected, found);
    // Analysed again: the same corrections, the tables and curves filled whole.
    shown->findChild<QPushButton*>(QStringLiteral("StudyAnalyse"))->click();
    EXPECT_EQ(shown->corrections().all().size(), s2Hs.size() + 4);
    EXPECT_EQ(shownCells(shown), corrected);
    shown->close();
}

// The study annotations of an EDF+ file, read back by EDFlib.
std::vector<std::pair<long long, std::string>> studyNotes(const QString& path) {
    std::vector<std::pair<long long, std::string>> notes;
    const auto hdr = std::make_unique<edf_hdr_struct>();
    if (edfopen_file_readonly(path.toLocal8Bit().constData(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS) != 0)
        return notes;
    for (long long i = 0; i < hdr->annotations_in_file; ++i) {
        edf_annotation_struct note{};
        edf_get_annotation(hdr->handle, static_cast<int>(i), &note);
        if (std::string(note.annotation).rfind("study ", 0) == 0) notes.emplace_back(note.onset, note.annotation);
    }
    edfclose_file(hdr->handle);
    return notes;
}

TEST_F(StudyAnalysisTest, TheMarksBecomeAnnotationsOnlyWhenAskedAndOnlyWhileThereIsAnAnalysis) {
    cli::StudyOptions options;
    options.kind = cli::StudyKind::Baseline;
    const cli::SyntheticStudy study = openStudy(options);
    const QString edf = folder.filePath(QStringLiteral("study.edf"));
    dialogs->exportAnswer = edf;
    dialogs->exportStudyMarks = true;
    child<QAction>("ExportEdf")->trigger();
    EXPECT_FALSE(dialogs->exportOfferedStudyMarks) << "no analysis, no box";
    EXPECT_TRUE(studyNotes(edf).empty());

    child<QAction>("StudyAnalysisItem")->trigger();
    auto* shown = window->findChild<StudyAnalysisWindow*>(QStringLiteral("StudyAnalysisWindow"));
    ASSERT_NE(shown, nullptr);
    const int64_t h = *shown->result().beats.front().h;
    ASSERT_TRUE(shown->correct(analysis::MarkKind::H, h, h + 4));
    shown->close();  // the marks leave the traces but stay for the exports

    dialogs->exportStudyMarks = false;
    child<QAction>("ExportEdf")->trigger();
    EXPECT_TRUE(dialogs->exportOfferedStudyMarks);
    EXPECT_TRUE(studyNotes(edf).empty()) << "the box starts off";

    dialogs->exportStudyMarks = true;
    child<QAction>("ExportEdf")->trigger();
    const auto notes = studyNotes(edf);
    const std::vector<TraceMark>& marks = window->session().studyMarks();
    ASSERT_EQ(notes.size(), marks.size());
    const double rate = shown->result().rate;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        EXPECT_EQ(notes[k].first, std::llround(static_cast<double>(marks[k].frame) * 1e7 / rate)) << k;
        EXPECT_NE(notes[k].second.find(" on HIS d"), std::string::npos) << notes[k].second;
    }
    const auto reader = std::find_if(notes.begin(), notes.end(),
                                     [](const auto& n) { return n.second.find("(reader)") != std::string::npos; });
    ASSERT_NE(reader, notes.end());
    EXPECT_EQ(reader->second, "study H on HIS d (reader)");
    EXPECT_EQ(reader->first, std::llround(static_cast<double>(h + 4) * 1e7 / rate));
}

// A page of pdftotext's reading of a PDF (0: all of it), and its page count by pdfinfo.
QString studyPdfText(const QString& pdf, int page = 0) {
    QStringList args;
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    QProcess run;
    run.start(QStringLiteral("pdftotext"), args << QStringLiteral("-layout") << pdf << QStringLiteral("-"));
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

int studyPdfPages(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdfinfo"), {pdf});
    run.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// File, Export, PDF: while the analysis is open its pages (summary, curves, steps, beats, as
// corrected) follow the printed page, which stays as it was; closed, the PDF is the page alone.
TEST_F(StudyAnalysisTest, ThePdfCarriesTheAnalysisPagesOnlyWhileItIsOpen) {
    cli::StudyOptions options;
    options.rate = 2000;
    options.stimLead = "CS 9-10";
    const cli::SyntheticStudy study = openStudy(options);
    const auto exportPdf = [&](const char* name) {
        dialogs->exportAnswer = folder.filePath(QString::fromLatin1(name));
        child<QAction>("ExportPdf")->trigger();
        EXPECT_TRUE(dialogs->messages.empty()) << name;
        return *dialogs->exportAnswer;
    };
    const QString alone = exportPdf("alone.pdf");
    EXPECT_EQ(studyPdfPages(alone), 1);

    child<QAction>("StudyAnalysisItem")->trigger();
    auto* shown = window->findChild<StudyAnalysisWindow*>(QStringLiteral("StudyAnalysisWindow"));
    ASSERT_NE(shown, nullptr);
    const int64_t h = *shown->result().beats.front().h;
    ASSERT_TRUE(shown->correct(analysis::MarkKind::H, h, h + 4));
    const QString with = exportPdf("with.pdf");
    ASSERT_GE(studyPdfPages(with), 2);
    EXPECT_EQ(studyPdfText(with, 1), studyPdfText(alone, 1)) << "the printed page stays as it was";
    const QString second = studyPdfText(with, 2);
    for (const char* text : {"Study analysis of study.dat (found by the program, corrected by the reader)", "Protocol 1: S1S2 from CS 9-10",
                             "Atrial ERP 230 ms", "at S1S2 390 ms", "A1A2 (ms); A2H2 solid", "S1S2", "A2H2", "H1H2",
                             "A capt."})
        EXPECT_TRUE(second.contains(QString::fromLatin1(text))) << text << "\n" << second.toStdString();
    const QString all = studyPdfText(with);
    EXPECT_TRUE(all.contains(QStringLiteral("Beats (frames on the His lead"))) << all.left(400).toStdString();
    // The beats as corrected: the first beat's H where the reader put it.
    EXPECT_TRUE(all.contains(QString::number(h + 4))) << "the corrected H";

    // De-identified, the analysis's pages do not name the file either.
    child<QAction>("PageHeaderItem")->trigger();
    dialogs->exportAnonymize = true;
    const QString anonymous = exportPdf("anonymous.pdf");
    EXPECT_TRUE(studyPdfText(anonymous, 2).contains(QStringLiteral("Study analysis (found by the program, corrected by the reader)")));
    EXPECT_FALSE(studyPdfText(anonymous).contains(QStringLiteral("study.dat")));
    child<QAction>("PageHeaderItem")->trigger();
    dialogs->exportAnonymize = false;

    // After a calibrated page too.
    const auto paperScale = [&](const char* caption) {
        for (QAction* a : child<QMenu>("PaperScaleMenu")->actions())
            if (a->text() == QString::fromLatin1(caption)) a->trigger();
    };
    paperScale("50 mm/s");
    const QString calibrated = exportPdf("calibrated.pdf");
    EXPECT_GE(studyPdfPages(calibrated), 2);
    EXPECT_TRUE(studyPdfText(calibrated, 2).contains(QStringLiteral("Atrial ERP 230 ms")));
    paperScale("As on screen");

    shown->close();
    const QString closed = exportPdf("closed.pdf");
    EXPECT_EQ(studyPdfPages(closed), 1);
    EXPECT_EQ(studyPdfText(closed), studyPdfText(alone));
}

}  // namespace
}  // namespace velundia::testing
