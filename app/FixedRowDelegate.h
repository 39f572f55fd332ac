#pragma once

#include <QStyledItemDelegate>

namespace velundia {

// Draws the items of a list or a drop-down list in rows of one fixed height, as the lead list's
// items are (a combo box's own delegate sizes its rows like menu items).
class FixedRowDelegate final : public QStyledItemDelegate {
public:
    FixedRowDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_);
    }

private:
    int rowHeight_;  // pixels
};

}  // namespace velundia
