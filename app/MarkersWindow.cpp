/*
 * Lists the marks in a table through a model that holds only a pointer to them and makes each cell
 * when the view asks. It also places a window beside the main one. showMarks resets the model and
 * picks the same row number again. The buttons and a double-click hand the picked row to the jump,
 * rename, remove and copy callbacks, each skipped when unset. placeBesideWindow tries four sides
 * of the window, then four screen corners.
 */
#include "app/MarkersWindow.h"

#include "app/WidgetHelpers.h"
#include "interaction/MeasurementReadings.h"
#include "readings/MarkText.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRect>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace velundia {

// The marks as rows; each cell's text is made when the view asks for it.
class MarksModel final : public QAbstractTableModel {
public:
    explicit MarksModel(QObject* parent) : QAbstractTableModel(parent) {}

    // The pointer is kept, not the marks, so they must outlive the next reset. begin/endResetModel
    // make the view drop all it held.
    void reset(const EventMarks* marks, MilliRate rate) {
        beginResetModel();
        marks_ = marks;
        rate_ = rate;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        // No marks gives zero rows. The model is flat, so any valid parent has none.
        return parent.isValid() || !marks_ ? 0 : static_cast<int>(marks_->size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        // A row past the end of the marks gives an empty answer instead of reading past them.
        if (!marks_ || !index.isValid() || static_cast<std::size_t>(index.row()) >= marks_->size()) return {};
        const EventMark& m = (*marks_)[static_cast<std::size_t>(index.row())];
        if (role == Qt::TextAlignmentRole)
            return index.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        if (role != Qt::DisplayRole) return {};
        return QString::fromStdString(index.column() == 0 ? startSecondsText(m.frame, rate_)
                                                          : markDescription(m, rate_));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        // Words for the reader; the copied list keeps its column names ("time_s", "text").
        return section == 0 ? QCoreApplication::translate("Markers", "Time (s)")
                            : QCoreApplication::translate("Markers", "Text");
    }

private:
    const EventMarks* marks_ = nullptr;
    MilliRate rate_ = AssumedMilliRate;
};

MarkersWindow::MarkersWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("MarkersWindow"));
    setWindowTitle(QCoreApplication::translate("Markers", "Markers"));
    model_ = new MarksModel(this);
    List = named(new QTableView(this), "MarkList");
    List->setModel(model_);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->verticalHeader()->setVisible(false);
    // Rows of one height, so ten thousand of them are laid out without measuring each.
    List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    List->horizontalHeader()->setStretchLastSection(true);
    // Width in pixels; the text column takes the rest.
    List->setColumnWidth(0, 100);
    RenameButton = named(new QPushButton(QCoreApplication::translate("Markers", "Rename..."), this), "RenameButton");
    DeleteButton = named(new QPushButton(QCoreApplication::translate("Markers", "Delete"), this), "DeleteButton");
    CopyButton =
        named(new QPushButton(QCoreApplication::translate("Markers", "Copy markers"), this), "CopyMarksButton");
    connect(List, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (jump && index.isValid()) jump(static_cast<std::size_t>(index.row()));
    });
    connect(RenameButton, &QPushButton::clicked, this, [this] {
        // With nothing picked, the button does nothing.
        if (rename && pickedRow() >= 0) rename(static_cast<std::size_t>(pickedRow()));
    });
    connect(DeleteButton, &QPushButton::clicked, this, [this] {
        if (remove && pickedRow() >= 0) remove(static_cast<std::size_t>(pickedRow()));
    });
    connect(CopyButton, &QPushButton::clicked, this, [this] {
        if (copy) copy();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RenameButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(CopyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List);
    layout->addLayout(buttons);
    resize(360, 420);
}

void MarkersWindow::showMarks(const EventMarks* marks, MilliRate rate) {
    // The selection is kept by row number, not by mark. After a delete, the same number picks the
    // mark that moved up into it.
    const int picked = pickedRow();
    model_->reset(marks, rate);
    // Restored only while that row still exists.
    if (picked >= 0 && picked < model_->rowCount({})) List->selectRow(picked);
}

int MarkersWindow::pickedRow() const {
    const QModelIndexList rows = List->selectionModel()->selectedRows();
    // Single selection gives at most one row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

QPoint placeBesideWindow(const QRect& window, const QRect& traceBox, const QSize& size, const QRect& desk) {
    const int w = size.width(), h = size.height();
    // Beside the window, lined up with its top (or its left), pushed back onto the screen along
    // that edge.
    const auto along = [](int wanted, int extent, int low, int high) { return std::max(low, std::min(wanted, high - extent + 1)); };
    // QRect's right and bottom are inclusive, hence the + 1 for a window placed just past them.
    const QPoint beside[] = {
        {window.right() + 1, along(window.top(), h, desk.top(), desk.bottom())},
        {window.left() - w, along(window.top(), h, desk.top(), desk.bottom())},
        {along(window.left(), w, desk.left(), desk.right()), window.bottom() + 1},
        {along(window.left(), w, desk.left(), desk.right()), window.top() - h},
    };
    // Whole containment is required, not mere overlap.
    for (const QPoint& at : beside)
        if (desk.contains(QRect(at, size))) return at;
    const QPoint corners[] = {
        {desk.right() - w + 1, desk.bottom() - h + 1},
        {desk.left(), desk.bottom() - h + 1},
        {desk.right() - w + 1, desk.top()},
        {desk.left(), desk.top()},
    };
    QPoint best = corners[0];
    long long covered = -1;
    for (const QPoint& at : corners) {
        const QRect over = QRect(at, size).intersected(traceBox);
        // The area is a long long so the product of two int sides cannot overflow.
        const long long area = over.isEmpty() ? 0 : static_cast<long long>(over.width()) * over.height();
        // Strict < keeps the earlier corner on a tie, so bottom-right wins when several cover
        // nothing.
        if (covered < 0 || area < covered) best = at, covered = area;
    }
    return best;
}

}  // namespace velundia
