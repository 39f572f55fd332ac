// The shell: menus and actions, shortcuts, the version dialog, the error display.
#include "app/VelundiaApplication.h"
#include "tests/gui/GuiFixture.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace velundia::testing {
namespace {

using ShellTest = WindowTest;

// Walks a table of expected properties for each named action: caption, shortcut, enabled,
// checkable and checked state, hint texts, and whether an icon is set. SCOPED_TRACE puts the
// action's name on any failure.
TEST_F(ShellTest, MenuItemsHaveTheirCaptionsShortcutsStatesAndHints) {
    struct Case {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool enabled;
        bool checkable;
        bool checked;
        const char* toolTip;    // short part of the hint
        const char* statusTip;  // long part, shown in the status bar
        bool picture;
    };
    const Case cases[] = {
        {"FileNewItem", "&New", "Ctrl+N", false, false, false, "新規", "新規ファイルの作成", true},
        {"FileOpenItem", "&Open", "Ctrl+O", true, false, false, "開く", "ファイルを開く", true},
        {"FileSaveItem", "&Save", "Ctrl+S", false, false, false, "保存", "現在のファイルを保存", true},
        {"FileSaveAsItem", "Save &As", "", false, false, false, "別名保存", "現在のファイルに別の名前をつけて保存", false},
        {"PrintECG", "&Print", "Ctrl+P", true, false, false, "", "", true},
        {"PrintSetup1", "Printer Setup", "Ctrl+Q", true, false, false, "", "", false},
        {"FileExitItem", "E&xit", "", true, false, false, "終了", "アプリケーション終了", false},
        {"Copy1", "Copy", "Ctrl+C", true, false, false, "", "", false},
        {"Clip", "大きい電位は上下を切る", "", true, true, false, "", "", false},
        {"Move", "電位の位置を変更できるようにする", "", true, true, false, "", "", false},
        {"Br", "丸いブラシを使う（速度低下します）", "", true, true, false, "", "", false},
        {"Roo", "ルーラを表示する", "", true, true, true, "", "", false},
        {"GBack", "ディバイダーの数字にグレーのバック", "", true, true, false, "", "", false},
        {"Twelve", "１２誘導を表示する", "", true, true, false, "", "", false},
        {"PrintLeadName", "誘導名も印刷する", "", true, true, true, "", "", false},
        {"HelpAboutItem", "Version(&A)...", "", true, false, false, "バージョン情報", "バージョンなど固有の情報を表示", false},
        {"NN7", "x128", "", true, true, false, "", "", false},
        {"NN4", "x16", "", true, true, false, "", "", false},
        {"NN0", "x1", "", true, true, false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QAction* item = child<QAction>(c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
        // An empty shortcut string gives an empty QKeySequence, so rows with "" require the item
        // to have no shortcut at all.
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(item->isCheckable(), c.checkable);
        EXPECT_EQ(item->isChecked(), c.checked);
        // Hints are compared only for rows with a non-empty status tip. For rows like PrintECG or
        // Clip, neither tooltip nor status tip is checked, whatever Qt derives from the caption.
        if (*c.statusTip) {
            EXPECT_EQ(item->toolTip(), QString::fromUtf8(c.toolTip));
            EXPECT_EQ(item->statusTip(), QString::fromUtf8(c.statusTip));
        }
        // A true picture requires a non-null icon on the action, and a false one requires none, so
        // adding an icon to Save As would fail here.
        EXPECT_EQ(!item->icon().isNull(), c.picture);
    }
    // Clip shows a radio mark: it belongs to an exclusive group.
    ASSERT_NE(child<QAction>("Clip")->actionGroup(), nullptr);
    // Exclusivity is checked only for Clip's group. The other checkable items such as Move, Br or
    // the scale items are not tested for group membership.
    EXPECT_TRUE(child<QAction>("Clip")->actionGroup()->isExclusive());
}

// Compares the menu bar's top-level captions in order, then the File menu's item captions, then
// checks that the separately named actions exist with their captions and sit on no widget or menu.
TEST_F(ShellTest, MenusAndActionsStandWhereTheMenuTableSaysAndActionsSitOnNoWidget) {
    const QStringList menus = {"&File", "&Edit", "&Tool", "&Help"};
    QStringList shown;
    for (QAction* menu : window->menuBar()->actions()) shown << menu->text();
    EXPECT_EQ(shown, menus);
    // The exports' two submenus and the readings files stand after the specified items, before
    // Exit's separator.
    const QStringList fileItems = {"&New",   "&Open",       "&Save",            "Save &As",
                                   "&Print", "Printer Setup", "Export",         "Paper scale",
                                   "Save readings...", "Open readings...", "", "E&xit"};
    // A separator is an action with empty text, which is why fileItems holds "" just before Exit.
    QStringList items;
    for (QAction* item : child<QMenu>("File1")->actions()) items << item->text();
    EXPECT_EQ(items, fileItems);
    EXPECT_EQ(child<QMenu>("File1")->menuAction()->statusTip(), QString::fromUtf8("ファイルに関連した機能"));

    struct ActionCase {
        const char* name;
        const char* caption;
    };
    const ActionCase actions[] = {{"FileNew1", "新規作成(&N)"},     {"FileOpen1", "開く(&O)..."},
                                  {"FileSave1", "上書き保存(&S)"},  {"FileSaveAs1", "名前をつけて保存(&A)..."},
                                  {"FileExit1", "終了(&X)"},         {"HelpAbout1", "バージョン情報(&A)..."}};
    for (const ActionCase& a : actions) {
        SCOPED_TRACE(a.name);
        const QAction* action = child<QAction>(a.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(a.caption));
        EXPECT_TRUE(action->associatedObjects().isEmpty());  // so its shortcut never fires twice
    }
    QStringList popup;
    for (QAction* item : child<QMenu>("PopupMenu1")->actions()) popup << item->text();
    // The popup must list all eight scales from x128 down to x1 in that order, while the first
    // test checks only NN7, NN4 and NN0 individually.
    EXPECT_EQ(popup, QStringList({"x128", "x64", "x32", "x16", "x8", "x4", "x2", "x1"}));
}

// Waits for activation because key clicks reach shortcuts only in the active window. Ctrl+S and
// Ctrl+N belong to disabled items, so neither may reach the save dialog. Ctrl+O must open the
// dialog exactly once, and a second action holding the same shortcut on a widget would break that
// count.
TEST_F(ShellTest, ShortcutsOfTheDisabledItemsDoNothingAndCtrlOOpensTheDialogOnce) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(dialogs->saveCalls, 0);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs->openCalls, 1);
    // The specified filters first, as they are; the other formats the window opens after them.
    EXPECT_EQ(dialogs->openFilter, QString::fromUtf8("DATファイル(*.dat)|*.dat|すべてのファイル(*.*)|*.*") +
                                       QStringLiteral("|EDF, EDF+, BDF(*.edf *.bdf *.rec)|*.edf;*.bdf;*.rec"
                                                      "|DICOM waveform(*.dcm)|*.dcm"));
    // The cancelled dialog changed nothing.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VELUNDIA"));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ShellTest, SaveShowsItsDialogAndIgnoresTheAnswer) {
    // Calls the handler directly with a null argument, so the disabled state of FileSaveItem does
    // not keep it from running.
    window->FileSave1Execute(nullptr);
    EXPECT_EQ(dialogs->saveCalls, 1);
    EXPECT_EQ(dialogs->saveFilter, QString::fromUtf8("すべてのファイル(*.*)|*.*"));
}

// Exit must hide the window and record no message, so no confirmation step is expected on the way
// out.
TEST_F(ShellTest, ExitClosesTheWindowWithoutAsking) {
    child<QAction>("FileExitItem")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST(DialogFilter, PairsBecomeQtFilterEntries) {
    // Pairs are description|pattern, and the Qt form keeps each description and joins entries with
    // ";;". When the description carries no parentheses of its own, the patterns are appended with
    // ';' turned into spaces: "Text|*.txt;*.log" becomes "Text (*.txt *.log)".
    EXPECT_EQ(qtFilterFromPairs(QString::fromUtf8("DATファイル(*.dat)|*.dat|すべてのファイル(*.*)|*.*")),
              QString::fromUtf8("DATファイル(*.dat);;すべてのファイル(*.*)"));
    EXPECT_EQ(qtFilterFromPairs(QStringLiteral("Text|*.txt;*.log")), QStringLiteral("Text (*.txt *.log)"));
}

// Checks the dialog's fixed contents while it is hidden, then opens it twice to show it can be
// shown again after OK closed it.
TEST_F(ShellTest, VersionDialogShowsNameAndVersionAndClosesOnOkEveryTime) {
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Version Info."));
    EXPECT_EQ(about->size(), QSize(298, 218));
    EXPECT_EQ(about->findChild<QLabel*>("ProductName")->text(), QStringLiteral("VELUNDIA"));
    EXPECT_EQ(about->findChild<QLabel*>("Version")->text(), QStringLiteral("Version 1.03"));
    EXPECT_FALSE(about->findChild<QLabel*>("ProgramIcon")->pixmap().isNull());
    for (int round = 0; round < 2; ++round) {
        bool wasShown = false;
        // trigger() blocks in the modal dialog's own event loop. The zero-delay timer fires inside
        // that loop, so the lambda can see the dialog shown and modal and press OK. Code placed
        // after trigger() would only run once the dialog had closed.
        QTimer::singleShot(0, about.get(), [&] {
            wasShown = about->isVisible() && about->isModal();
            QPushButton* ok = about->findChild<QPushButton*>("OKButton");
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->isDefault());
            ok->click();
        });
        child<QAction>("HelpAboutItem")->trigger();
        EXPECT_TRUE(wasShown);
        EXPECT_FALSE(about->isVisible());
        // Accepted shows the dialog was closed through OK, not rejected.
        EXPECT_EQ(about->result(), QDialog::Accepted);
    }
}

// An object whose every event fails, as a handler would with an error escaping it.
class FailingObject : public QObject {
public:
    // Every event throws, including any Qt itself sends, though the test only sends a User event.
    bool event(QEvent*) override { throw std::runtime_error("disk on fire"); }
};

// Swaps the application's error display for a collector, sends two throwing events, and restores
// the previous display.
TEST(Application, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn) {
    auto* application = static_cast<VelundiaApplication*>(QCoreApplication::instance());
    const auto previous = application->showError;
    QStringList shown;
    application->showError = [&](const QString& text) { shown << text; };
    FailingObject failing;
    QEvent event(QEvent::User);
    // The exception must not escape sendEvent. The application passes the exception's text to
    // showError, and the call reports the event as unhandled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&failing, &event));
    // The second send shows events are still delivered after a failure, and both texts must be
    // recorded in order.
    QCoreApplication::sendEvent(&failing, &event);
    // The collector captures the local list by reference, so the previous display must be back
    // before the list goes out of scope.
    application->showError = previous;
    EXPECT_EQ(shown, QStringList({"disk on fire", "disk on fire"}));
}

}  // namespace
}  // namespace velundia::testing
