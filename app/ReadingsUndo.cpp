/*
 * Connects a ReadingsHistory to the window. The marks and measurements callbacks supply the
 * readings as they stand, and restore_ puts back a state that undo or redo returns. An
 * application-wide event filter settles the history before each press, so the changes since the
 * previous press become one step. showEnabled and the menu handlers use UndoItem and RedoItem,
 * which createMenus sets.
 */
#include "app/ReadingsUndo.h"

#include "app/VelundiaApplication.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include <utility>

namespace velundia {

ReadingsUndo::ReadingsUndo(QWidget* window, std::function<const EventMarks&()> marks,
                           std::function<const MeasurementList&()> measurements,
                           std::function<void(const ReadingsState&)> restore)
    : QObject(window),
      window_(window),
      marks_(std::move(marks)),
      measurements_(std::move(measurements)),
      restore_(std::move(restore)) {
    // The history starts from the readings at construction, with nothing to undo.
    history_.reset(now());
    QCoreApplication::instance()->installEventFilter(this);
}

ReadingsState ReadingsUndo::now() const { return readingsStateOf(marks_(), measurements_()); }

ReadingsUndo::~ReadingsUndo() {
    // The check allows this object to be destroyed after the application object is gone.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void ReadingsUndo::createMenus(QMenu* edit) {
    const auto item = [&](const char* name, const char* caption, QList<QKeySequence> keys,
                          void (ReadingsUndo::*handler)()) {
        auto* action = new QAction(QCoreApplication::translate("Menu", caption), window_);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        edit->addAction(action);
        connect(action, &QAction::triggered, window_,
                [this, handler] { VelundiaApplication::runHandler([&] { (this->*handler)(); }); });
        return action;
    };
    UndoItem = item("UndoReadings", QT_TRANSLATE_NOOP("Menu", "Undo"), {QKeySequence(QStringLiteral("Ctrl+Z"))},
                    &ReadingsUndo::undo);
    RedoItem = item("RedoReadings", QT_TRANSLATE_NOOP("Menu", "Redo"),
                    {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))},
                    &ReadingsUndo::redo);
    // The menu shows whether there is anything to undo or redo; the keys always reach the
    // handlers, which settle first and then know.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        // Settling first counts a change that no press has yet closed, so the enabled state is
        // current.
        settle();
        showEnabled();
    });
    connect(edit, &QMenu::aboutToHide, this, [this] {
        // A disabled QAction does not fire its shortcut, so both items are re-enabled once the
        // menu closes and the keys keep reaching the handlers.
        UndoItem->setEnabled(true);
        RedoItem->setEnabled(true);
    });
}

void ReadingsUndo::opened() { history_.reset(now()); }

void ReadingsUndo::settle() {
    // A step is recorded only when the readings differ from the history, so a press that changed
    // nothing adds no step.
    if (history_.differs(marks_(), measurements_())) history_.settle(now());
}

void ReadingsUndo::showEnabled() {
    UndoItem->setEnabled(history_.canUndo());
    RedoItem->setEnabled(history_.canRedo());
}

void ReadingsUndo::undo() {
    settle();
    // An empty optional means there is nothing to undo, and restore_ is not called.
    if (const std::optional<ReadingsState> back = history_.undo()) restore_(*back);
}

void ReadingsUndo::redo() {
    settle();
    if (const std::optional<ReadingsState> again = history_.redo()) restore_(*again);
}

bool ReadingsUndo::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        // Before the action the press begins: what the last one changed becomes its step.
        if (watched->isWidgetType()) settle();
        break;
    default: break;
    }
    // The filter never consumes an event; the press still goes on to its widget.
    return QObject::eventFilter(watched, event);
}

}  // namespace velundia
