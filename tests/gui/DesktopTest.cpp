// Desktop habits: the command line, open at start, a dropped file, the wheel and the keys on the
// trace box and the strip, the open dialog's folder, and a smallest window size that fits the screen.
#include "app/CommandLine.h"
#include "app/PictureBox.h"
#include "app/Startup.h"
#include "app/WindowSize.h"
#include "tests/gui/GuiFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <memory>

namespace velundia::testing {
namespace {

TEST(CommandLineTest, ArgumentsGiveAStartOrAPrintedText) {
    using Action = CommandLineRequest::Action;
    struct Case {
        QStringList arguments;
        Action action;
        QString file;
        int exitCode;
        bool toStderr;
        const char* textPart;
    };
    const Case cases[] = {
        {{"/usr/bin/velundia"}, Action::Start, "", 0, false, ""},
        {{}, Action::Start, "", 0, false, ""},
        {{"velundia", "rec.dat"}, Action::Start, "rec.dat", 0, false, ""},
        {{"velundia", "--", "-odd name.dat"}, Action::Start, "-odd name.dat", 0, false, ""},
        {{"/opt/x/velundia", "--help"}, Action::Print, "", 0, false, "Usage: velundia [options] [FILE]"},
        {{"velundia", "-h"}, Action::Print, "", 0, false, "--version"},
        {{"velundia", "--version"}, Action::Print, "", 0, false, "velundia "},
        {{"velundia", "a.dat", "b.dat"}, Action::Print, "", 2, true, "only one FILE"},
        {{"velundia", "--frobnicate"}, Action::Print, "", 2, true, "frobnicate"},
        {{"velundia", "--help", "a.dat", "b.dat"}, Action::Print, "", 0, false, "Usage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLineRequest request = parseCommandLine(c.arguments);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.file, c.file);
        EXPECT_EQ(request.exitCode, c.exitCode);
        EXPECT_EQ(request.toStderr, c.toStderr);
        EXPECT_TRUE(request.text.contains(QString::fromLatin1(c.textPart))) << request.text.toStdString();
        if (c.toStderr) {
            EXPECT_TRUE(request.text.contains("--help")) << "a usage error says where help is";
        }
    }
    // The version line as help2man and packagers read it: name, space, the project's version.
    const QString version = parseCommandLine({"velundia", "--version"}).text;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^velundia [0-9]+\\.[0-9]+(\\.[0-9]+)*\n$")).match(version).hasMatch())
        << version.toStdString();
}

TEST(CommandLineTest, TheWindowSystemsOwnOptionsAreLeftToIt) {
    const struct {
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {{"velundia", "-platform", "offscreen", "a.dat"}, {"velundia", "a.dat"}},
        {{"velundia", "--style=fusion", "-reverse", "--version"}, {"velundia", "--version"}},
        {{"velundia", "-display", ":1", "a.dat", "b.dat"}, {"velundia", "a.dat", "b.dat"}},
        {{"velundia", "--", "-platform"}, {"velundia", "--", "-platform"}},  // after "--", a file name
        {{"velundia", "-x", "-style"}, {"velundia", "-x"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutWindowSystemOptions(c.arguments), c.expected) << c.arguments.join(' ').toStdString();
    }
    // So a display option does not hide a second file from the usage check.
    EXPECT_EQ(parseCommandLine(withoutWindowSystemOptions({"velundia", "-display", ":1", "a.dat", "b.dat"})).exitCode,
              CommandLineUsageError);
}

TEST(WindowSizeTest, TheSmallestSizeIsCappedToTheScreen) {
    const QSize design(800, 550);
    struct Case {
        QSize available;
        QSize expected;
    };
    const Case cases[] = {
        {{1920, 1040}, {800, 550}},  // the usual screen: the design size
        {{800, 550}, {800, 550}},
        {{960, 540}, {800, 540}},    // 1920 x 1080 at 200 %
        {{960, 510}, {800, 510}},    // the same with a panel of the desktop
        {{640, 480}, {640, 480}},
        {{0, 0}, {800, 550}},        // no screen known yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(minimumWindowSize(design, c.available), c.expected) << c.available.width() << "x" << c.available.height();
    }
}

class DesktopTest : public WindowTest {
protected:
    QScrollBar* bar() const { return child<QScrollBar>("ScrollBarX"); }
    PictureBox* traceBox() const { return child<PictureBox>("PaintBox1"); }
    PictureBox* strip() const { return child<PictureBox>("PaintBox3"); }
    QImage stripPicture() const { return strip()->picture() ? strip()->picture()->toImage() : QImage(); }

    // A long recording on the ICECG page, so that there is something to scroll through.
    void openOnTraces() {
        open(writeFile(leadsFile({"I", "II", "V1", "HRA"}, 10000), "long.dat"));
        ASSERT_TRUE(dialogs->messages.empty());
        auto* pages = child<QTabWidget>("PageControl1");
        pages->setCurrentIndex(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->maximum() > 1000 && strip()->picture(); }));
    }
    static void turnWheel(QWidget* over, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
    }
    static QMimeData* filesData(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }
    // A drag entering the window and, when it was taken, the drop and what follows it; true when
    // the drag was taken.
    bool drop(const QStringList& paths) {
        const std::unique_ptr<QMimeData> data(filesData(paths));
        const QPoint at = traceBox()->mapTo(window.get(), QPoint(5, 5));
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        QCoreApplication::processEvents();  // the open runs once the drop is over
        return dropped.isAccepted();
    }
};

TEST_F(DesktopTest, TheWheelOverTheTraceBoxOrTheStripMovesTheScrollBar) {
    openOnTraces();
    struct Case {
        const char* over;
        int angle;
        Qt::KeyboardModifiers modifiers;
        int from;
        int expected;
    };
    const Case cases[] = {
        {"PaintBox1", -120, Qt::NoModifier, 0, 10},    // one notch towards the user: a small step on
        {"PaintBox1", -360, Qt::NoModifier, 0, 30},    // three notches at once
        {"PaintBox1", 120, Qt::NoModifier, 500, 490},  // away from the user: back
        // Shift: a page, the window of 620 samples less a tenth of it
        {"PaintBox3", -120, Qt::ShiftModifier, 500, 1058},
        {"PaintBox3", 240, Qt::ShiftModifier, 2000, 884},
        {"PaintBox1", 120, Qt::NoModifier, 0, 0},            // nothing before the start
        {"PaintBox1", -120, Qt::ControlModifier, 500, 500},  // another modifier: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.over) + " " + std::to_string(c.angle));
        bar()->setValue(c.from);
        turnWheel(child<QWidget>(c.over), c.angle, c.modifiers);
        EXPECT_EQ(bar()->value(), c.expected);
    }

    // A fine-grained wheel: two halves of a notch make one step.
    bar()->setValue(100);
    turnWheel(traceBox(), -60);
    EXPECT_EQ(bar()->value(), 100);
    turnWheel(traceBox(), -60);
    EXPECT_EQ(bar()->value(), 110);

    // At the end of the recording the wheel stops there.
    bar()->setValue(bar()->maximum() - 5);
    turnWheel(strip(), -120);
    EXPECT_EQ(bar()->value(), bar()->maximum());
}

TEST_F(DesktopTest, TheWheelRedrawsAsTheScrollBarDoes) {
    openOnTraces();
    bar()->setValue(0);
    const QImage atStart = stripPicture();
    turnWheel(strip(), -120, Qt::ShiftModifier);
    ASSERT_EQ(bar()->value(), 558);
    const QImage wheeled = stripPicture();
    EXPECT_NE(wheeled, atStart) << "the strip's frame moved";
    bar()->setValue(0);
    bar()->setValue(558);  // the scroll bar's own way there
    EXPECT_EQ(stripPicture(), wheeled);
}

TEST_F(DesktopTest, AfterAClickInTheTraceBoxTheKeysScrollAndNoListChanges) {
    openOnTraces();
    auto* list = child<QListWidget>("CheckListBox1");
    auto* chooser = child<QComboBox>("ComboBox1");
    list->setCurrentRow(1);
    list->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(window->focusWidget(), list);
    const int chooserIndex = chooser->currentIndex();

    QTest::mouseClick(traceBox(), Qt::LeftButton, {}, QPoint(200, 150));
    ASSERT_EQ(window->focusWidget(), traceBox());
    EXPECT_EQ(window->measurements().count, 0) << "the click only gave the keyboard to the trace box";

    const int maximum = bar()->maximum();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int expected;
    };
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, 500, 510},
        {Qt::Key_Left, Qt::NoModifier, 500, 490},
        {Qt::Key_PageDown, Qt::NoModifier, 500, 1058},  // a page: the window less a tenth of it
        {Qt::Key_PageUp, Qt::NoModifier, 1500, 942},
        {Qt::Key_Home, Qt::NoModifier, 500, 0},
        {Qt::Key_End, Qt::NoModifier, 500, maximum},
        {Qt::Key_Left, Qt::NoModifier, 5, 0},
        {Qt::Key_Right, Qt::KeypadModifier, 500, 510},  // the number pad's arrow
        // Alt steps through sections: there is only one here, so Alt+PageDown has nowhere to go
        // and Alt+Home shows the start of the first.
        {Qt::Key_PageDown, Qt::AltModifier, 500, 500},
        {Qt::Key_Home, Qt::AltModifier, 500, 0},
        {Qt::Key_Right, Qt::ShiftModifier, 500, 500},
        {Qt::Key_Up, Qt::NoModifier, 500, 500},
        {Qt::Key_Down, Qt::NoModifier, 500, 500},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<char[]> keyName(QTest::toString(c.key));  // Qt hands the name over to the caller
        SCOPED_TRACE(keyName.get());
        bar()->setValue(c.from);
        QTest::keyClick(window->focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(bar()->value(), c.expected);
        EXPECT_EQ(window->focusWidget(), traceBox());
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(chooser->currentIndex(), chooserIndex);
    }
}

TEST_F(DesktopTest, AFileDroppedOnTheWindowIsOpened) {
    const QString good = writeFile(leadsFile({"I", "II", "V1"}, 800), "dropped.dat");
    const QString other = writeFile(leadsFile({"A", "B", "C"}, 800), "other.dat");

    EXPECT_FALSE(drop({good, other})) << "two files at once are not taken";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VELUNDIA"));

    EXPECT_TRUE(drop({good}));
    EXPECT_EQ(window->windowTitle(), good);
    EXPECT_EQ(window->recording().channelCount, 3);
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->openCalls, 0) << "no dialog asked";

    EXPECT_TRUE(drop({folder.filePath("gone.dat")}));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("doesn't exist\nNo such file or directory"));
    EXPECT_EQ(window->windowTitle(), good) << "a refused drop keeps the recording";
}

TEST_F(DesktopTest, AFileNamedAtStartIsOpenedOnceTheWindowRuns) {
    const QString good = writeFile(leadsFile({"I", "II", "V1", "HRA"}, 500), "start.dat");
    startMainWindow(*window, good);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VELUNDIA")) << "opened from the event loop, not before";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == good; }));
    EXPECT_EQ(window->recording().channelCount, 4);
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(child<QTabWidget>("PageControl1")->currentIndex(), 0);
}

TEST_F(DesktopTest, ARelativeNameAtStartIsOpenedByItsFullPath) {
    const QString good = writeFile(leadsFile({"I", "II", "V1"}, 500), "here.dat");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    startMainWindow(*window, QStringLiteral("./sub/../here.dat"));
    QDir::setCurrent(before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() != QStringLiteral("VELUNDIA"); }));
    EXPECT_EQ(window->windowTitle(), good);
}

TEST_F(DesktopTest, ARefusedFileAtStartShowsTheOpenMessageAndTheWindowStaysUsable) {
    ExportFileBuilder tooMany = leadsFile({"A", "B", "C"}, 10);
    tooMany.header.exportedChannels.assign("  93");
    struct Case {
        QString path;
        const char* text;
    };
    const Case cases[] = {
        {folder.filePath("missing.dat"), "doesn't exist"},
        {writeFile(tooMany, "ninety-three.dat"), "93"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs->messages.clear();
        startMainWindow(*window, c.path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs->messages.empty(); }));
        EXPECT_EQ(dialogs->messages[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(dialogs->messages[0].text.contains(QString::fromLatin1(c.text)));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("VELUNDIA"));
        EXPECT_TRUE(window->isVisible());
    }
    // File, Open still works afterwards.
    const QString good = writeFile(leadsFile({"I", "II", "V1"}, 500), "good.dat");
    open(good);
    EXPECT_EQ(window->windowTitle(), good);
}

TEST_F(DesktopTest, TheOpenDialogStartsInTheFolderOfTheFileOpenedLast) {
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("second")));
    const QString first = writeFile(leadsFile({"I", "II", "V1"}, 500), "first.dat");
    const QString second = writeFile(leadsFile({"I", "II", "V1"}, 500), "second/second.dat");
    window->setDialogs(std::make_unique<QtDialogs>());
    dialogs = nullptr;  // the fake is gone

    // What the real dialog shows when it opens; it is then cancelled.
    const auto dialogFolder = [&] {
        QString seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = dialog->directory().absolutePath();
            dialog->reject();
        });
        window->FileOpen1Execute(nullptr);
        return seen;
    };

    window->openPath(first);
    EXPECT_EQ(dialogFolder(), QFileInfo(first).absolutePath());
    window->openPath(second);
    EXPECT_EQ(dialogFolder(), QFileInfo(second).absolutePath());

    // Nothing of the dialog's state reaches the user's settings, where the next run would find it.
    const QSettings userSettings(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_FALSE(QFileInfo::exists(userSettings.fileName())) << userSettings.fileName().toStdString();
    EXPECT_TRUE(userSettings.allKeys().isEmpty());
}

}  // namespace
}  // namespace velundia::testing
