// Markers and kept intervals through the window: added at the view's centre, drawn over the
// traces, listed in the markers window and found again from another section, saved to a
// readings file and opened again, a damaged file refused with nothing changed.
#include "app/MarkersWindow.h"
#include "app/MeasurementTable.h"
#include "app/PictureBox.h"
#include "app/WindowMarks.h"
#include "readings/ReadingsOverlay.h"
#include "recording/Constants.h"
#include "tests/gui/GuiFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace velundia::testing {
namespace {

class MarksTest : public WindowTest {
protected:
    // Three leads of 25,000 frames (25 s at 1000/s: three sections), all 0.
    void openLong() {
        open(writeFile(leadsFile({"I", "HBE", "CS"}, 25000), "marks.dat"));
        ASSERT_TRUE(dialogs->messages.empty());
        child<QTabWidget>("PageControl1")->setCurrentIndex(2);  // ICECG
        QCoreApplication::processEvents();
        box = child<PictureBox>("PaintBox1");
    }
    void trigger(const char* action) { child<QAction>(action)->trigger(); }
    const EventMarks& marks() const { return window->session().marks().marks; }
    // The column of a file frame in the trace box at sweep 1.
    int columnOf(int64_t frame) const {
        return static_cast<int>(frame - window->recording().sectionStart - child<QScrollBar>("ScrollBarX")->value());
    }
    PictureBox* box = nullptr;
};

TEST_F(MarksTest, AMarkerAtTheViewsCentreIsDrawnListedAndFoundAgainFromAnotherSection) {
    openLong();
    EXPECT_EQ(child<QAction>("AddMarker")->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    dialogs->textAnswer = QStringLiteral("ablation on");
    trigger("AddMarker");
    const int centre = box->width() / 2;
    ASSERT_EQ(marks().all(), (std::vector<EventMark>{{centre, 0, "ablation on"}}));
    EXPECT_EQ(box->picture()->pixel(centre, 200), MarkerColour);
    EXPECT_NE(box->picture()->pixel(centre - 1, 200), MarkerColour);
    dialogs->textAnswer.reset();
    trigger("AddMarker");  // cancelled: nothing added
    EXPECT_EQ(marks().size(), 1u);

    trigger("SectionLast");
    ASSERT_EQ(window->recording().sectionStart, 15000);
    trigger("MarkersItem");
    MarkersWindow* list = window->marks().markersWindow();
    ASSERT_NE(list, nullptr);
    auto* view = list->findChild<QTableView*>(QStringLiteral("MarkList"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QString::number(centre / 1000.0, 'f', 3));
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), QStringLiteral("ablation on"));
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time (s)"));
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Text"));
    list->jump(0);  // what a double-click does
    EXPECT_EQ(window->recording().sectionStart, 0);
    EXPECT_EQ(columnOf(centre), box->width() / 2);
    EXPECT_EQ(box->picture()->pixel(columnOf(centre), 200), MarkerColour);

    // The copy of the markers, then a rename and a delete from the window.
    QGuiApplication::clipboard()->clear();
    list->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("time_s\ttext\n0.310\tablation on\n"));
    dialogs->textAnswer = QStringLiteral("\tpacing\n");
    list->rename(0);
    EXPECT_EQ(marks()[0].text, "pacing");
    list->remove(0);
    EXPECT_TRUE(marks().empty());
    EXPECT_NE(box->picture()->pixel(columnOf(centre), 200), MarkerColour);
}

TEST_F(MarksTest, ReadingsSavedAndOpenedAgainADamagedFileRefusedWithNothingChanged) {
    openLong();
    dialogs->textAnswer = QStringLiteral("start of pacing");
    trigger("AddMarker");
    const std::vector<EventMark> saved = marks().all();
    const QString path = folder.filePath(QStringLiteral("study.json"));
    dialogs->exportAnswer = path;
    trigger("SaveReadings");
    ASSERT_TRUE(dialogs->messages.empty());
    ASSERT_TRUE(QFile::exists(path));

    open(folder.filePath(QStringLiteral("marks.dat")));  // the open starts with no marks
    EXPECT_TRUE(marks().empty());
    dialogs->openAnswer = path;
    trigger("OpenReadings");
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(marks().all(), saved);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString damaged = folder.filePath(QStringLiteral("damaged.json"));
    QFile cut(damaged);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() - 3));
    cut.close();
    dialogs->openAnswer = damaged;
    trigger("OpenReadings");
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages.back().text.contains("is refused: it is not JSON"))
        << dialogs->messages.back().text.toStdString();
    EXPECT_EQ(marks().all(), saved);

    // Readings of another recording: loaded, with a warning.
    open(writeFile(leadsFile({"I", "HBE", "CS", "V1"}, 25000), "other.dat"));
    dialogs->openAnswer = path;
    trigger("OpenReadings");
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_TRUE(dialogs->messages.back().text.contains("saved with another recording"));
    EXPECT_EQ(marks().all(), saved);
}

// Edit, Undo and Redo walk back and forth through the readings a user changed, one action a
// step: a marker added, a measurement made, the marker deleted; an open starts anew.
TEST_F(MarksTest, UndoAndRedoTakeBackAndGiveAgainEachChangeOfTheReadings) {
    openLong();
    const QList<QAction*> edit = child<QMenu>("Edit1")->actions();
    ASSERT_GE(edit.size(), 2);
    EXPECT_EQ(edit[edit.size() - 2]->objectName(), QStringLiteral("UndoReadings"));
    EXPECT_EQ(edit.back()->objectName(), QStringLiteral("RedoReadings"));
    const auto keys = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(box, key, modifiers); };
    const auto undo = [&] { keys(Qt::Key_Z, Qt::ControlModifier); };
    const auto measurements = [&] { return window->session().measurements().count; };
    const int centre = box->width() / 2;

    dialogs->textAnswer = QStringLiteral("pacing");
    keys(Qt::Key_M, Qt::ControlModifier);  // Add marker
    ASSERT_EQ(marks().size(), 1u);
    child<QToolButton>("SpeedButtonS1")->click();  // a measurement: two divider clicks
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(200, 120));
    ASSERT_EQ(measurements(), 1);
    trigger("MarkersItem");
    MarkersWindow* list = window->marks().markersWindow();
    list->findChild<QTableView*>(QStringLiteral("MarkList"))->selectRow(0);
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("DeleteButton")), Qt::LeftButton);
    ASSERT_TRUE(marks().empty());
    EXPECT_NE(box->picture()->pixel(centre, 200), MarkerColour);

    undo();  // the delete
    EXPECT_EQ(marks().all(), (std::vector<EventMark>{{centre, 0, "pacing"}}));
    EXPECT_EQ(measurements(), 1);
    EXPECT_EQ(box->picture()->pixel(centre, 200), MarkerColour) << "drawn again";
    EXPECT_EQ(list->findChild<QTableView*>(QStringLiteral("MarkList"))->model()->rowCount(), 1) << "listed again";
    undo();  // the measurement
    EXPECT_EQ(measurements(), 0);
    EXPECT_EQ(marks().size(), 1u);
    undo();  // the marker
    EXPECT_TRUE(marks().empty());
    undo();  // nothing more: nothing changes
    EXPECT_TRUE(marks().empty());

    keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // Redo: the marker
    EXPECT_EQ(marks().size(), 1u);
    keys(Qt::Key_Y, Qt::ControlModifier);  // Redo: the measurement
    EXPECT_EQ(measurements(), 1);
    EXPECT_EQ(window->session().measurements().entries[0].x1, 100);
    EXPECT_EQ(window->session().measurements().entries[0].x2, 200);

    // The menu's item redoes the delete; an open forgets the history.
    child<QAction>("RedoReadings")->trigger();
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(measurements(), 1);
    open(folder.filePath(QStringLiteral("marks.dat")));
    undo();
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(measurements(), 0);
}

// Marks close together on the trace box: their texts on rows of their own, and the one shortened
// to make room shows its whole text as the box's tooltip.
TEST_F(MarksTest, AShortenedMarkTextShowsItsWholeTextAsTheBoxsTooltip) {
    openLong();
    const int64_t first = window->recording().sectionStart + child<QScrollBar>("ScrollBarX")->value();
    window->marks().assignMarks({{first + 100, 0, "p0 pacing from the distal pair"},
                                 {first + 104, 0, "s1 the first extrastimulus"},
                                 {first + 108, 0, "s2 the second extrastimulus"},
                                 {first + 160, 0, "block"}});
    QPoint at(-1, -1);
    for (int y = 1; y < 45 && at.x() < 0; ++y)
        for (int x = 100; x < 200 && at.x() < 0; ++x)
            if (!window->marks().shortenedMarkText(x, y).empty()) at = QPoint(x, y);
    ASSERT_GE(at.x(), 0) << "one text is shortened";
    const std::string whole = window->marks().shortenedMarkText(at.x(), at.y());
    EXPECT_TRUE(whole == "s1 the first extrastimulus" || whole == "s2 the second extrastimulus") << whole;
    QHelpEvent tip(QEvent::ToolTip, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &tip);
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(whole));
    QHelpEvent none(QEvent::ToolTip, QPoint(400, 250), box->mapToGlobal(QPoint(400, 250)));
    QApplication::sendEvent(box, &none);  // nothing shortened there: the tip goes
    for (int i = 0; i < 50 && QToolTip::isVisible(); ++i) QTest::qWait(20);
    EXPECT_FALSE(QToolTip::isVisible());
}

// The text dialog (Rename marker, Add marker) is wide enough that a title bar shows its title whole.
TEST_F(MarksTest, TheTextDialogIsWideEnoughForItsTitle) {
    QtDialogs real;
    int width = 0, titleWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        width = dialog->width();
        titleWidth = QFontMetrics(dialog->font()).horizontalAdvance(dialog->windowTitle());
        dialog->reject();
    });
    EXPECT_FALSE(
        real.askText(window.get(), QStringLiteral("Rename marker"), QStringLiteral("Text:"), QStringLiteral("x")));
    ASSERT_GT(titleWidth, 0);
    EXPECT_GE(width, titleWidth * 3 / 2 + 160);
}

// The markers window opens whole within the screen's free area, its frame included, however
// large the main window is.
TEST_F(MarksTest, TheMarkersWindowOpensWithinTheScreen) {
    openLong();
    const QRect desk = window->screen()->availableGeometry();
    window->setGeometry(desk.adjusted(0, 0, 0, -40));
    QCoreApplication::processEvents();
    trigger("MarkersItem");
    MarkersWindow* list = window->marks().markersWindow();
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(desk.contains(list->frameGeometry()))
        << list->frameGeometry().x() << "," << list->frameGeometry().y() << " " << list->frameGeometry().width() << "x"
        << list->frameGeometry().height() << " in " << desk.width() << "x" << desk.height();
}

}  // namespace
}  // namespace velundia::testing

namespace velundia::testing {
namespace {

TEST(MarkersWindowPlace, BesideTheWindowWhereTheScreenAllowsElseOffTheTraceBox) {
    const QRect desk(0, 0, 1920, 1080);
    const QSize size(400, 300);
    struct Case {
        const char* what;
        QRect window, traceBox;
        QPoint expected;
    };
    const Case cases[] = {
        {"room on the right", {100, 100, 1000, 700}, {200, 200, 800, 400}, {1100, 100}},
        {"window at the right edge: on the left", {800, 50, 1120, 700}, {900, 150, 900, 400}, {400, 50}},
        {"low window: pushed up along its side", {100, 900, 1000, 170}, {150, 920, 900, 100}, {1100, 780}},
        {"full width: below", {0, 0, 1920, 600}, {100, 100, 1700, 400}, {0, 600}},
        {"full width, at the bottom: above", {0, 500, 1920, 580}, {100, 700, 1700, 300}, {0, 200}},
        // Maximised: the corner that covers least of the trace box: none of it at the top right.
        {"maximised", {0, 0, 1920, 1080}, {300, 400, 1600, 600}, {1520, 0}},
        {"maximised, box at the top", {0, 0, 1920, 1080}, {300, 0, 1600, 500}, {1520, 780}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeBesideWindow(c.window, c.traceBox, size, desk), c.expected) << c.what;
}

}  // namespace
}  // namespace velundia::testing
