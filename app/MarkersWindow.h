#pragma once

#include "interaction/SamplingRate.h"
#include "readings/EventMarks.h"

#include <QWidget>

#include <cstddef>
#include <functional>

class QPushButton;
class QTableView;
class QPoint;
class QRect;
class QSize;

namespace velundia {

class MarksModel;

// Where a window of `size` opens (its frame's top-left) so that it leaves the main window
// (frame `window`) and its trace box (`traceBox`, global) uncovered: beside it on the right, else
// on the left, else below, else above, within the screen's free area `desk`; when none of those
// fits, at the corner of the screen that covers the least of the trace box.
QPoint placeBesideWindow(const QRect& window, const QRect& traceBox, const QSize& size, const QRect& desk);

// The markers window: every event marker and kept interval of the open recording, one row each
// (time from the file's start, text), in frame order. A double-click jumps there; Rename, Delete
// and Copy act on the row picked. The rows are read from the marks as they are shown, so ten
// thousand of them open at once.
class MarkersWindow : public QWidget {
public:
    explicit MarkersWindow(QWidget* parent);

    // The marks to list (they must outlive the window or the next call) at the recording's rate.
    void showMarks(const EventMarks* marks, MilliRate rate);
    // The row picked, or -1.
    int pickedRow() const;

    std::function<void(std::size_t)> jump;
    std::function<void(std::size_t)> rename;
    std::function<void(std::size_t)> remove;
    std::function<void()> copy;

private:
    QTableView* List = nullptr;
    QPushButton* RenameButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* CopyButton = nullptr;
    MarksModel* model_ = nullptr;
};

}  // namespace velundia
