/*
 * Builds the main window's menus from static tables: the actions owned by ActionList1, the four
 * menu-bar menus, the items in those menus, and the gain popup for a lead label. The actions are
 * made first, because an item that uses an action copies that action's shortcut, icon and hints,
 * and forwards its trigger to it. Items without an action bind their own handler through
 * bindMenuItem. Each table row names a form member through a pointer-to-member, and every created
 * object is stored there. This includes the separators, and createExportMenu later needs File1 and
 * N1 set to insert its submenus before Exit.
 */
#include "app/SDIMain.h"

#include "app/DisabledItemHints.h"
#include "app/VelundiaApplication.h"
#include "app/WidgetHelpers.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace velundia {

namespace {
// None leaves an item uncheckable. Unchecked and Checked set its starting mark. RadioUnchecked
// starts unchecked and also joins ClipGroup.
enum class Mark { None, Unchecked, Checked, RadioUnchecked };
using Handler = void (TSDIAppForm::*)(QObject*);
}  // namespace

void TSDIAppForm::createMenus() {
    // ActionList1: captions and hints belong to the actions; their shortcuts act only through
    // the menu items that carry them, since no action is put on a widget itself.
    struct ActionRow {
        // This is the form member that receives the created action, written through this->*member.
        QAction* TSDIAppForm::*member;
        const char* name;
        const char* caption;
        const char* shortcut;
        int picture;  // index into ImageList1, -1 none
        const char* hint;
        Handler handler;
    };
    static const ActionRow actions[] = {
        {&TSDIAppForm::FileNew1, "FileNew1", QT_TRANSLATE_NOOP("Menu", "新規作成(&N)"), "Ctrl+N", 6,
         QT_TRANSLATE_NOOP("Hint", "新規|新規ファイルの作成"), &TSDIAppForm::FileNew1Execute},
        {&TSDIAppForm::FileOpen1, "FileOpen1", QT_TRANSLATE_NOOP("Menu", "開く(&O)..."), "Ctrl+O", 7,
         QT_TRANSLATE_NOOP("Hint", "開く|ファイルを開く"), &TSDIAppForm::FileOpen1Execute},
        {&TSDIAppForm::FileSave1, "FileSave1", QT_TRANSLATE_NOOP("Menu", "上書き保存(&S)"), "Ctrl+S", 8,
         QT_TRANSLATE_NOOP("Hint", "保存|現在のファイルを保存"), &TSDIAppForm::FileSave1Execute},
        {&TSDIAppForm::FileSaveAs1, "FileSaveAs1", QT_TRANSLATE_NOOP("Menu", "名前をつけて保存(&A)..."), nullptr, -1,
         QT_TRANSLATE_NOOP("Hint", "別名保存|現在のファイルに別の名前をつけて保存"), &TSDIAppForm::FileSave1Execute},
        {&TSDIAppForm::FileExit1, "FileExit1", QT_TRANSLATE_NOOP("Menu", "終了(&X)"), nullptr, -1,
         QT_TRANSLATE_NOOP("Hint", "終了|アプリケーション終了"), &TSDIAppForm::FileExit1Execute},
        {&TSDIAppForm::HelpAbout1, "HelpAbout1", QT_TRANSLATE_NOOP("Menu", "バージョン情報(&A)..."), nullptr, -1,
         QT_TRANSLATE_NOOP("Hint", "バージョン情報|バージョンなど固有の情報を表示"), &TSDIAppForm::HelpAbout1Execute},
    };
    // A plain QObject parents the actions, so they are deleted with the form.
    ActionList1 = named(new QObject(this), "ActionList1");
    for (const ActionRow& row : actions) {
        QAction* action = named(new QAction(QCoreApplication::translate("Menu", row.caption), ActionList1), row.name);
        if (row.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.picture >= 0) action->setIcon(ImageList1.value(row.picture));
        setHint(action, QCoreApplication::translate("Hint", row.hint));
        // The action pointer and the handler are captured by value. The handler receives the
        // action itself as Sender, whether the action is triggered directly or through a menu
        // item.
        connect(action, &QAction::triggered, this, [this, action, handler = row.handler] {
            VelundiaApplication::runHandler([&] { (this->*handler)(action); });
        });
        this->*row.member = action;
    }

    struct MenuRow {
        QMenu* TSDIAppForm::*member;
        const char* name;
        const char* caption;
        const char* hint;
    };
    static const MenuRow menus[] = {
        {&TSDIAppForm::File1, "File1", QT_TRANSLATE_NOOP("Menu", "&File"),
         QT_TRANSLATE_NOOP("Hint", "ファイルに関連した機能")},
        {&TSDIAppForm::Edit1, "Edit1", QT_TRANSLATE_NOOP("Menu", "&Edit"), nullptr},
        {&TSDIAppForm::Tool, "Tool", QT_TRANSLATE_NOOP("Menu", "&Tool"), nullptr},
        {&TSDIAppForm::Help1, "Help1", QT_TRANSLATE_NOOP("Menu", "&Help"), QT_TRANSLATE_NOOP("Hint", "ヘルプトピック")},
    };
    // QMainWindow::menuBar() returns the window's bar, creating it on first use.
    QMenuBar* MainMenu1 = named(menuBar(), "MainMenu1");
    MainMenu1->setFont(QApplication::font());  // the menus keep the desktop's menu font
    for (const MenuRow& row : menus) {
        // Menus appear on the bar in table order: File, Edit, Tool, Help.
        QMenu* menu = named(MainMenu1->addMenu(QCoreApplication::translate("Menu", row.caption)), row.name);
        // Only File and Help carry hints. A null hint skips setHint.
        if (row.hint) setHint(menu->menuAction(), QCoreApplication::translate("Hint", row.hint));
        this->*row.member = menu;
    }

    // A menu item that uses an action keeps its own caption and enabled state and takes the
    // action's hint, shortcut and picture; chosen, it runs the action.
    struct ItemRow {
        // This is the menu the item is appended to. Rows are added in table order, so each menu
        // lists its items in the order of the rows.
        QMenu* TSDIAppForm::*menu;
        QAction* TSDIAppForm::*member;
        const char* name;
        const char* caption;  // nullptr: a separator
        bool enabled;
        Mark mark;
        // The item copies this action's shortcut, icon and hints. The copies are taken once, here,
        // so later changes to the action do not reach the item.
        QAction* TSDIAppForm::*action;  // nullptr: runs handler itself
        const char* shortcut;           // own shortcut of an item without action
        int picture;
        Handler handler;
    };
    // N1 is the separator before Exit, and createExportMenu inserts Export and Paper scale in
    // front of it. The measurement rows come last, so they sit after every earlier item of Edit
    // and Tool.
    static const ItemRow items[] = {
        {&TSDIAppForm::File1, &TSDIAppForm::FileNewItem, "FileNewItem", QT_TRANSLATE_NOOP("Menu", "&New"), false,
         Mark::None, &TSDIAppForm::FileNew1, nullptr, -1, nullptr},
        {&TSDIAppForm::File1, &TSDIAppForm::FileOpenItem, "FileOpenItem", QT_TRANSLATE_NOOP("Menu", "&Open"), true,
         Mark::None, &TSDIAppForm::FileOpen1, nullptr, -1, nullptr},
        {&TSDIAppForm::File1, &TSDIAppForm::FileSaveItem, "FileSaveItem", QT_TRANSLATE_NOOP("Menu", "&Save"), false,
         Mark::None, &TSDIAppForm::FileSave1, nullptr, -1, nullptr},
        {&TSDIAppForm::File1, &TSDIAppForm::FileSaveAsItem, "FileSaveAsItem", QT_TRANSLATE_NOOP("Menu", "Save &As"),
         false, Mark::None, &TSDIAppForm::FileSaveAs1, nullptr, -1, nullptr},
        {&TSDIAppForm::File1, &TSDIAppForm::PrintECG, "PrintECG", QT_TRANSLATE_NOOP("Menu", "&Print"), true, Mark::None,
         nullptr, "Ctrl+P", 14, &TSDIAppForm::PrintECGClick},
        {&TSDIAppForm::File1, &TSDIAppForm::PrintSetup1, "PrintSetup1", QT_TRANSLATE_NOOP("Menu", "Printer Setup"),
         true, Mark::None, nullptr, "Ctrl+Q", -1, &TSDIAppForm::PrintSetup1Click},
        {&TSDIAppForm::File1, &TSDIAppForm::N1, "N1", nullptr, true, Mark::None, nullptr, nullptr, -1, nullptr},
        {&TSDIAppForm::File1, &TSDIAppForm::FileExitItem, "FileExitItem", QT_TRANSLATE_NOOP("Menu", "E&xit"), true,
         Mark::None, &TSDIAppForm::FileExit1, nullptr, -1, nullptr},
        {&TSDIAppForm::Edit1, &TSDIAppForm::Copy1, "Copy1", QT_TRANSLATE_NOOP("Menu", "Copy"), true, Mark::None,
         nullptr, "Ctrl+C", -1, &TSDIAppForm::Copy1Click},
        {&TSDIAppForm::Tool, &TSDIAppForm::Clip, "Clip", QT_TRANSLATE_NOOP("Menu", "大きい電位は上下を切る"), true,
         Mark::RadioUnchecked, nullptr, nullptr, -1, &TSDIAppForm::ClipClick},
        {&TSDIAppForm::Tool, &TSDIAppForm::Move, "Move", QT_TRANSLATE_NOOP("Menu", "電位の位置を変更できるようにする"),
         true, Mark::Unchecked, nullptr, nullptr, -1, &TSDIAppForm::MoveClick},
        {&TSDIAppForm::Tool, &TSDIAppForm::Br, "Br", QT_TRANSLATE_NOOP("Menu", "丸いブラシを使う（速度低下します）"),
         true, Mark::Unchecked, nullptr, nullptr, -1, &TSDIAppForm::BrClick},
        {&TSDIAppForm::Tool, &TSDIAppForm::Roo, "Roo", QT_TRANSLATE_NOOP("Menu", "ルーラを表示する"), true,
         Mark::Checked, nullptr, nullptr, -1, &TSDIAppForm::RooClick},
        {&TSDIAppForm::Tool, &TSDIAppForm::GBack, "GBack",
         QT_TRANSLATE_NOOP("Menu", "ディバイダーの数字にグレーのバック"), true, Mark::Unchecked, nullptr, nullptr, -1,
         &TSDIAppForm::GBackClick},
        {&TSDIAppForm::Tool, &TSDIAppForm::Twelve, "Twelve", QT_TRANSLATE_NOOP("Menu", "１２誘導を表示する"), true,
         Mark::Unchecked, nullptr, nullptr, -1, &TSDIAppForm::TwelveClick},
        {&TSDIAppForm::Tool, &TSDIAppForm::PrintLeadName, "PrintLeadName",
         QT_TRANSLATE_NOOP("Menu", "誘導名も印刷する"), true, Mark::Checked, nullptr, nullptr, -1,
         &TSDIAppForm::PrintLeadNameClick},
        {&TSDIAppForm::Help1, &TSDIAppForm::HelpAboutItem, "HelpAboutItem", QT_TRANSLATE_NOOP("Menu", "Version(&A)..."),
         true, Mark::None, &TSDIAppForm::HelpAbout1, nullptr, -1, nullptr},
        // Readings of the measurements, after the items above in their menus.
        {&TSDIAppForm::Edit1, &TSDIAppForm::CopyMeasurements, "CopyMeasurements",
         QT_TRANSLATE_NOOP("Menu", "Copy measurements"), true, Mark::None, nullptr, "Ctrl+Shift+C", -1,
         &TSDIAppForm::CopyMeasurementsClick},
        {&TSDIAppForm::Tool, &TSDIAppForm::N2, "N2", nullptr, true, Mark::None, nullptr, nullptr, -1, nullptr},
        {&TSDIAppForm::Tool, &TSDIAppForm::IntervalInMs, "IntervalInMs", QT_TRANSLATE_NOOP("Menu", "interval in ms"),
         true, Mark::Unchecked, nullptr, nullptr, -1, &TSDIAppForm::IntervalInMsClick},
        {&TSDIAppForm::Tool, &TSDIAppForm::MeasurementTableItem, "MeasurementTableItem",
         QT_TRANSLATE_NOOP("Menu", "Measurement table..."), true, Mark::None, nullptr, nullptr, -1,
         &TSDIAppForm::MeasurementTableClick},
        {&TSDIAppForm::Tool, &TSDIAppForm::FiltersItem, "FiltersItem", QT_TRANSLATE_NOOP("Menu", "Filters..."), true,
         Mark::None, nullptr, nullptr, -1, &TSDIAppForm::FiltersClick},
    };
    // Clip is the only row marked RadioUnchecked, so the group holds one action. ExclusiveOptional
    // lets that action be unchecked again.
    ClipGroup = new QActionGroup(this);
    ClipGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const ItemRow& row : items) {
        QMenu* menu = this->*row.menu;
        QAction* item =
            row.caption ? menu->addAction(QCoreApplication::translate("Menu", row.caption)) : menu->addSeparator();
        // Separators are named and stored too, so N1 and N2 can be addressed later.
        named(item, row.name);
        this->*row.member = item;
        // Separators skip the enabled state, marks and binding.
        if (!row.caption) continue;
        // The rows with enabled set to false are New, Save and Save As. Everything else starts
        // enabled.
        item->setEnabled(row.enabled);
        if (row.mark != Mark::None) {
            item->setCheckable(true);
            item->setChecked(row.mark == Mark::Checked);
            if (row.mark == Mark::RadioUnchecked) ClipGroup->addAction(item);
        }
        if (row.action) {
            QAction* action = this->*row.action;
            item->setShortcut(action->shortcut());
            item->setIcon(action->icon());
            item->setToolTip(action->toolTip());
            item->setStatusTip(action->statusTip());
            // Forwarding to trigger() makes the action's own triggered connection run, so the
            // handler gets the action, not the menu item, as Sender.
            connect(item, &QAction::triggered, action, &QAction::trigger);
        } else {
            // Only items without an action use their own shortcut: Print (Ctrl+P), Printer Setup
            // (Ctrl+Q), Copy (Ctrl+C) and Copy measurements (Ctrl+Shift+C).
            if (row.shortcut) item->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            if (row.picture >= 0) item->setIcon(ImageList1.value(row.picture));
            bindMenuItem(item, row.handler);
        }
    }

    // The table's copy also works while the measurement table window is the active one.
    CopyMeasurements->setShortcutContext(Qt::ApplicationShortcut);
    showHintsOfDisabledItems(File1);  // New, Save and Save As

    // PopupMenu1: the gain of the current lead, opened on a lead label.
    struct PopupRow {
        int step;
        Handler handler;
    };
    // The rows run from step 7 down to 0, so the largest gain is listed first.
    static const PopupRow popup[] = {
        {7, &TSDIAppForm::NN7Click}, {6, &TSDIAppForm::NN6Click}, {5, &TSDIAppForm::NN5Click},
        {4, &TSDIAppForm::NN4Click}, {3, &TSDIAppForm::NN3Click}, {2, &TSDIAppForm::NN2Click},
        {1, &TSDIAppForm::NN1Click}, {0, &TSDIAppForm::NN0Click},
    };
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    for (const PopupRow& row : popup) {
        // The caption is 2 to the power of the step. For example, step 3 gives "x8" and step 7
        // gives "x128".
        QAction* item = PopupMenu1->addAction(QStringLiteral("x%1").arg(1 << row.step));
        item->setObjectName(QStringLiteral("NN%1").arg(row.step));
        item->setCheckable(true);
        // NN is indexed by step, not by popup position, so NN[k] is the item that
        // showCurrentLeadValues and ScrollBar1Change check when gainStep is k.
        NN[static_cast<std::size_t>(row.step)] = item;
        // The items are checkable but not grouped. Their marks are set only by the gain code,
        // which checks the item whose index equals the current step and unchecks the rest.
        bindMenuItem(item, row.handler);
    }
}

}  // namespace velundia
