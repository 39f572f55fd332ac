#pragma once

#include "readings/ReadingsHistory.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace velundia {

// Edit, "Undo" (Ctrl+Z) and "Redo" (Ctrl+Shift+Z, Ctrl+Y) for the readings: markers, kept
// intervals, labels and march, and measurements added, moved or deleted. Every press of a key or
// a mouse button settles the history first (an application event filter), so each user action
// is one step however many changes it made; an open starts the history anew.
class ReadingsUndo final : public QObject {
public:
    // marks, measurements: the readings as they stand; restore: puts a state back and shows it.
    ReadingsUndo(QWidget* window, std::function<const EventMarks&()> marks,
                 std::function<const MeasurementList&()> measurements,
                 std::function<void(const ReadingsState&)> restore);
    ~ReadingsUndo() override;

    // The two items at the end of menu.
    void createMenus(QMenu* edit);
    // A recording was opened: nothing to undo or redo.
    void opened();
    void undo();
    void redo();
    const ReadingsHistory& history() const { return history_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settle();
    void showEnabled();

    QWidget* window_;
    ReadingsState now() const;

    std::function<const EventMarks&()> marks_;
    std::function<const MeasurementList&()> measurements_;
    std::function<void(const ReadingsState&)> restore_;
    ReadingsHistory history_;
    QAction* UndoItem = nullptr;
    QAction* RedoItem = nullptr;
};

}  // namespace velundia
