// Readings of the divider through the window: the measurement table, its copy on the
// clipboard, the assumed rate and the trace's numbers in milliseconds.
#include "app/MeasurementTable.h"
#include "app/PictureBox.h"
#include "readings/ReadingsOverlay.h"
#include "interaction/Divider.h"
#include "interaction/Overlay.h"
#include "tests/gui/GuiFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace velundia::testing {
namespace {

// Trace box 620 x 341 at sweep 1, four leads whose sampling texts all give one rate.
class ReadingsTest : public WindowTest {
protected:
    void openWithSampling(const std::vector<std::string>& sampling) {
        ExportFileBuilder b = leadsFile({"A", "B", "C", "D"}, 10000, {"GREEN", "YELLOW", "WHITE", "WHITE"});
        for (std::size_t c = 0; c < sampling.size(); ++c) b.channels[c].sampling.assign(sampling[c]);
        // A 0.100 mV pulse on B (80 x 86 raw units a mV) over frames 100..199.
        for (std::size_t f = 100; f < 200; ++f) b.samples[1][f] = 688;
        open(writeFile(b, "readings.dat"));
        ASSERT_TRUE(dialogs->messages.empty());
        child<QTabWidget>("PageControl1")->setCurrentIndex(2);  // ICECG
        QCoreApplication::processEvents();
        box = child<PictureBox>("PaintBox1");
        ASSERT_EQ(box->size(), QSize(620, 341));
    }

    void press(int x, int y, Qt::KeyboardModifiers keys = {}) { QTest::mousePress(box, Qt::LeftButton, keys, QPoint(x, y)); }
    void release(int x, int y) { QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(x, y)); }
    void move(int x, int y, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), box->mapToGlobal(QPointF(x, y)), Qt::NoButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    }
    // Two divider clicks at x1 and x2, then the pointer away from both.
    void measure(int x1, int x2, int y) {
        child<QToolButton>("SpeedButtonS1")->click();
        move(x1, 40);
        press(x1, 40);
        release(x1, 40);
        move(x2, y);
        press(x2, y);
        release(x2, y);
        move(600, 330);
    }

    QTableWidget* openTable() {
        child<QAction>("MeasurementTableItem")->trigger();
        MeasurementTable* table = window->measurementTable();
        EXPECT_NE(table, nullptr);
        EXPECT_TRUE(table && table->isVisible());
        return table ? table->findChild<QTableWidget*>(QStringLiteral("Readings")) : nullptr;
    }
    static QStringList row(const QTableWidget* t, int r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c) cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        return cells;
    }
    static QStringList headers(const QTableWidget* t) {
        QStringList titles;
        for (int c = 0; c < t->columnCount(); ++c) titles << t->horizontalHeaderItem(c)->text();
        return titles;
    }
    static bool highlighted(const QTableWidget* t, int r) {
        return t->item(r, 0)->background().style() != Qt::NoBrush;
    }

    // What PresentOverlay draws with a given label over the window's own traces.
    std::unique_ptr<RasterSurface> presentedWith(const IntervalLabel& label) const {
        RasterSurface overlay(620, 341);
        auto screen = std::make_unique<RasterSurface>(620, 341);
        PresentOverlay(window->measurements(), OverlayScene{overlay, *window->traceSurface(), *screen, 620, 341,
                                                            window->viewSettings(), label});
        return screen;
    }
    bool boxShows(const RasterSurface& expected) const {
        const RasterSurface& shown = *box->picture();
        for (int y = 0; y < 341; ++y)
            for (int x = 0; x < 620; ++x)
                if (shown.pixel(x, y) != expected.pixel(x, y)) return false;
        return true;
    }

    PictureBox* box = nullptr;
};

TEST_F(ReadingsTest, TwoClicks100PixelsApartAt2000PerSecondRead50MsAnd1200BpmInTableAndClipboard) {
    openWithSampling({"2000", "2000", "2 kHz", "2000Hz"});
    EXPECT_FALSE(window->samplingRate().assumed());
    EXPECT_EQ(child<QAction>("CopyMeasurements")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    QTableWidget* table = openTable();
    ASSERT_NE(table, nullptr);
    // Headers in words; the copied table keeps its column names.
    EXPECT_EQ(headers(table), QStringList({"#", "Samples", "ms", "bpm", "Start (s)", "Label", "lead", "Start (mV)",
                                           "End (mV)", "Peak-to-peak (mV)", "March", "Keep"}));
    EXPECT_EQ(table->rowCount(), 0);

    measure(100, 200, 150);
    ASSERT_EQ(table->rowCount(), 1);  // live, without reopening
    // The bar at y 150 lies in B's row: B's values at frames 100 and 200 and its peak-to-peak.
    EXPECT_EQ(row(table, 0),
              QStringList({"1", "100", "50.0", "1200.0", "0.050", "", "B", "0.100", "0.000", "0.100", "", ""}));

    // Scrolled by 400 samples, the second measurement starts 0.200 s later in the recording.
    child<QScrollBar>("ScrollBarX")->setValue(400);
    measure(100, 150, 200);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(row(table, 1),
              QStringList({"2", "50", "25.0", "2400.0", "0.250", "", "C", "0.000", "0.000", "0.000", "", ""}));

    const QString expected =
        "#\tsamples\tms\tbpm\tstart_s\tlabel\tlead\tstart_mV\tend_mV\tpp_mV\n"
        "1\t100\t50.0\t1200.0\t0.050\t\tB\t0.100\t0.000\t0.100\n"
        "2\t50\t25.0\t2400.0\t0.250\t\tC\t0.000\t0.000\t0.000\n";
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    QGuiApplication::clipboard()->clear();
    window->measurementTable()->findChild<QPushButton*>(QStringLiteral("CopyButton"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

TEST_F(ReadingsTest, TableFollowsRemovalClearingAndTheHighlightOfTheMarks) {
    openWithSampling({"1000", "1000", "1000", "1000"});
    QTableWidget* table = openTable();
    ASSERT_NE(table, nullptr);
    measure(100, 200, 150);
    measure(300, 340, 250);
    measure(400, 500, 100);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_FALSE(highlighted(table, 0) || highlighted(table, 1) || highlighted(table, 2));

    move(301, 10);  // on the first end of the second measurement
    EXPECT_TRUE(highlighted(table, 1));
    EXPECT_EQ(table->item(1, 0)->background().color(), QColor(255, 0, 255));
    EXPECT_FALSE(highlighted(table, 0) || highlighted(table, 2));

    // Dragged by its end, the row follows the new interval and shows the drag's red.
    press(301, 10);
    move(320, 10, Qt::LeftButton);
    EXPECT_EQ(row(table, 1).mid(1, 2), QStringList({"20", "20.0"}));
    EXPECT_EQ(table->item(1, 0)->background().color(), QColor(255, 0, 0));
    release(320, 10);
    move(600, 330);
    EXPECT_FALSE(highlighted(table, 1));

    move(401, 10);
    press(401, 10, Qt::ShiftModifier);  // removes the third
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(row(table, 1).at(1), "20");

    child<QToolButton>("SpeedButtonS3")->click();  // "AC"
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(window->measurementTableText(), "#\tsamples\tms\tbpm\tstart_s\tlabel\tlead\tstart_mV\tend_mV\tpp_mV\n");
}

TEST_F(ReadingsTest, ARateThatIsNoNumberIsAssumedAndSaidSo) {
    openWithSampling({"abc", "", "fast", "?"});
    EXPECT_TRUE(window->samplingRate().assumed());
    EXPECT_TRUE(child<QStatusBar>("StatusBar")->currentMessage().contains("assumed"));
    QTableWidget* table = openTable();
    ASSERT_NE(table, nullptr);
    measure(100, 200, 150);
    EXPECT_EQ(headers(table),
              QStringList({"#", "Samples", "ms\n(assumed)", "bpm\n(assumed)", "Start (s)\n(assumed)", "Label", "lead",
                           "Start (mV)", "End (mV)", "Peak-to-peak (mV)", "March", "Keep"}));
    EXPECT_EQ(row(table, 0),
              QStringList({"1", "100", "100.0", "600.0", "0.100", "", "B", "0.100", "0.000", "0.100", "", ""}));
    EXPECT_TRUE(window->measurementTable()->findChild<QLabel*>(QStringLiteral("RateLabel"))->text().contains("assumed"));
    const std::string text = window->measurementTableText();
    EXPECT_EQ(text.rfind("#\tsamples\tms\tbpm\tstart_s\tlabel\tlead\tstart_mV\tend_mV\tpp_mV\n"
                         "1\t100\t100.0\t600.0\t0.100\t\tB\t0.100\t0.000\t0.100\n",
                         0),
              0u);
    EXPECT_NE(text.find("assumed"), std::string::npos);
}

TEST_F(ReadingsTest, IntervalInMsChangesOnlyTheNumbersAndUncheckedDrawsAsBefore) {
    openWithSampling({"2000", "2000", "2000", "2000"});
    QAction* item = child<QAction>("IntervalInMs");
    EXPECT_FALSE(item->isChecked());
    measure(100, 200, 150);
    const auto asSamples = presentedWith(IntervalLabel{});
    ASSERT_TRUE(boxShows(*asSamples));

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    const SamplingRate rate = window->samplingRate();
    EXPECT_EQ(intervalLabelText(100, IntervalLabel{true, rate}), "50 ms");
    EXPECT_TRUE(boxShows(*presentedWith(IntervalLabel{true, rate})));
    EXPECT_FALSE(boxShows(*asSamples));

    // The rubber band's live number reads in ms too.
    child<QToolButton>("SpeedButtonS1")->click();
    move(300, 60);
    press(300, 60);
    release(300, 60);
    move(360, 80);
    MeasurementList live = window->measurements();
    RasterSurface overlay(620, 341);
    RasterSurface screen(620, 341);
    TrackPointer(live, 360, 80,
                 OverlayScene{overlay, *window->traceSurface(), screen, 620, 341, window->viewSettings(),
                              IntervalLabel{true, rate}});
    EXPECT_TRUE(boxShows(screen));
    child<QToolButton>("SpeedButtonS1")->click();  // abandons the first end

    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(boxShows(*asSamples));
}

TEST_F(ReadingsTest, ALabelFromTheTableReadsEverywhereAMarchIsDrawnAndAKeptMeasurementOutlivesAC) {
    openWithSampling({"1000", "1000", "1000", "1000"});
    QTableWidget* table = openTable();
    ASSERT_NE(table, nullptr);
    measure(100, 200, 150);
    ASSERT_EQ(table->rowCount(), 1);

    table->item(0, 5)->setText(QStringLiteral(" AH\t"));  // typed in the label cell
    EXPECT_EQ(window->measurements().entries[0].label, "AH");
    EXPECT_EQ(row(table, 0).at(5), "AH");
    EXPECT_NE(window->measurementTableText().find("\t0.100\tAH\tB\t"), std::string::npos);

    table->item(0, 10)->setCheckState(Qt::Checked);  // march
    EXPECT_TRUE(window->measurements().entries[0].marching);
    const RasterSurface& shown = *box->picture();
    EXPECT_EQ(shown.pixel(300, 1), MarchingColour);  // frame 100 + 2 x 100
    EXPECT_EQ(shown.pixel(300, 5), Colour::Black);   // a dash and its gap

    auto* keep = qobject_cast<QPushButton*>(table->cellWidget(0, 11));
    ASSERT_NE(keep, nullptr);
    keep->click();
    EXPECT_EQ(window->session().marks().marks.all(), (std::vector<EventMark>{{100, 100, "AH"}}));

    child<QToolButton>("SpeedButtonS3")->click();  // "AC": the measurement goes, the kept interval stays
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(box->picture()->pixel(100, 250), KeptIntervalColour);
    EXPECT_EQ(box->picture()->pixel(200, 250), KeptIntervalColour);
    EXPECT_NE(box->picture()->pixel(300, 1), MarchingColour);

    // Copy readings: the table, then the marks.
    QGuiApplication::clipboard()->clear();
    table->window()->findChild<QPushButton*>(QStringLiteral("CopyReadingsButton"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("#\tsamples\tms\tbpm\tstart_s\tlabel\tlead\tstart_mV\tend_mV\tpp_mV\n\n"
                             "time_s\ttext\n0.100\tAH 100.0 ms\n"));
}

TEST_F(ReadingsTest, TheAmplitudeCaliperReadsAHeightOnTheLeadInMillivoltsAndLeavesTheDividerAlone) {
    openWithSampling({"1000", "1000", "1000", "1000"});
    child<QAction>("AmplitudeItem")->trigger();
    ASSERT_TRUE(child<QAction>("AmplitudeItem")->isChecked());
    press(300, 113);                     // on B's row
    move(300, 70, Qt::LeftButton);       // 43 pixels up: 43 x 25 (global gain) x 8 (B's divisor) raw units
    EXPECT_EQ(child<QStatusBar>("StatusBar")->currentMessage(), QStringLiteral("1.250 mV B"));
    EXPECT_EQ(box->picture()->pixel(300, 90), Colour::White);
    release(300, 70);
    EXPECT_EQ(window->measurements().count, 0);

    child<QAction>("AmplitudeItem")->trigger();  // off: the divider's presses again
    measure(100, 200, 150);
    EXPECT_EQ(window->measurements().count, 1);
}

// Tool, "Time axis and 1 mV bars" after the readings' items: on, the trace box gains the axis
// and the bars and keeps the measurements over them; off, the box is what it was, pixel for pixel.
TEST_F(ReadingsTest, TheTimeAxisItemDrawsTheAxisAndOffLeavesTheBoxAsItWas) {
    openWithSampling({"2000", "2000", "2000", "2000"});
    // After the readings' items; later items (the study analysis) may follow.
    const QList<QAction*> items = child<QMenu>("Tool")->actions();
    const qsizetype axisAt = items.indexOf(child<QAction>("AxisItem"));
    ASSERT_GE(axisAt, 1);
    ASSERT_LT(axisAt + 1, items.size());
    EXPECT_EQ(items[axisAt - 1]->objectName(), QStringLiteral("AmplitudeItem"));
    EXPECT_EQ(items[axisAt]->text(), QStringLiteral("Time axis and 1 mV bars"));
    EXPECT_EQ(items[axisAt + 1]->text(), QStringLiteral("Header on printed pages"));

    measure(100, 200, 150);
    const QImage before = box->picture()->toImage();
    QAction* axis = child<QAction>("AxisItem");
    EXPECT_FALSE(axis->isChecked());
    axis->trigger();
    EXPECT_TRUE(axis->isChecked());
    const QImage on = box->picture()->toImage();
    ASSERT_NE(on, before);
    EXPECT_EQ(on.pixel(0, 341 - 20), 0xFFC0C0C0u) << "the tick at the file's first frame";
    // A scroll step draws it again at the new place; the measurement stays on top of it.
    child<QScrollBar>("ScrollBarX")->setValue(500);
    EXPECT_NE(box->picture()->toImage(), on);
    child<QScrollBar>("ScrollBarX")->setValue(0);
    EXPECT_EQ(box->picture()->toImage(), on);

    axis->trigger();
    EXPECT_FALSE(axis->isChecked());
    EXPECT_EQ(box->picture()->toImage(), before);
}

// Snapping shows each end where it went as soon as it is placed: the rubber band's end and the
// finished measurement stand at the spike the table measures from, never at the click.
TEST_F(ReadingsTest, ASnappedEndIsDrawnWhereTheTableReadsIt) {
    ExportFileBuilder b = leadsFile({"A", "B", "C", "D"}, 10000, {"GREEN", "YELLOW", "WHITE", "WHITE"});
    b.samples[1][300] = 3000;  // two spikes on B, 250 frames apart
    b.samples[1][550] = 3000;
    open(writeFile(b, "spikes.dat"));
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    box = child<PictureBox>("PaintBox1");
    child<QAction>("SnapItem")->trigger();
    ASSERT_TRUE(window->session().marks().snap);
    QTableWidget* table = openTable();
    ASSERT_NE(table, nullptr);
    child<QToolButton>("SpeedButtonS1")->click();
    move(303, 150);
    EXPECT_EQ(box->picture()->pixel(300, 5), OverlayRed);  // the band's line at the spike, not the pointer
    EXPECT_NE(box->picture()->pixel(303, 5), OverlayRed);
    press(303, 150);
    release(303, 150);
    move(554, 150);
    EXPECT_EQ(box->picture()->pixel(550, 5), OverlayRed);
    EXPECT_NE(box->picture()->pixel(554, 5), OverlayRed);
    press(554, 150);
    release(554, 150);
    // No move since: the box already shows the measurement as it was made.
    ASSERT_EQ(window->measurements().count, 1);
    EXPECT_EQ(window->measurements().entries[0].x2, 550);
    EXPECT_EQ(row(table, 0)[1], "250");
    EXPECT_NE(box->picture()->pixel(550, 5), OverlayRed);
    EXPECT_NE(box->picture()->pixel(550, 5), Colour::Black);  // the measurement's own end line
    EXPECT_NE(box->picture()->pixel(554, 5), OverlayRed);
}

}  // namespace
}  // namespace velundia::testing
