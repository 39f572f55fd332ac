#pragma once

#include "interaction/SamplingRate.h"
#include "readings/EventMarks.h"

#include <QWidget>

#include <cstddef>
#include <functional>

class QPushButton;
class QTableView;

namespace velundia {

class MarksModel;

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
