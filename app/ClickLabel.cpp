/*
 * Implements a label that turns a left press and release inside it into onClick, passes every
 * pointer move to onMouseMove, and hands right clicks to onContextMenu. placeLeadLabels shows,
 * places, captions and colours such labels from ready placements, or hides them.
 */
#include "app/ClickLabel.h"

#include "app/WidgetHelpers.h"
#include "view/QtColour.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

namespace velundia {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    setMouseTracking(true);
    setTextFormat(Qt::PlainText);  // lead names come from the file
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    // Any press other than the left one clears the flag, so a right press followed by a left
    // release is no click.
    leftPressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs an earlier left press and a left release still inside the label; releasing
    // outside drops it. The flag is cleared before the callback runs.
    const bool click = leftPressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click && onClick) onClick();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    if (onMouseMove) onMouseMove();
}

void ClickLabel::contextMenuEvent(QContextMenuEvent* event) {
    // With no handler set, the base QLabel handles the menu event.
    if (onContextMenu) {
        onContextMenu(event->globalPos());
        event->accept();
    } else {
        QLabel::contextMenuEvent(event);
    }
}

namespace {
constexpr int LeadLabelHeight = 16;
}  // namespace

void placeLeadLabels(const std::array<ClickLabel*, LeadLabelCount>& labels,
                     const std::array<LeadLabelPlacement, LeadLabelCount>& placements) {
    // Labels and placements are matched by index. A hidden placement leaves the label's geometry,
    // text and colour as they were.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ClickLabel* lead = labels[i];
        const LeadLabelPlacement& p = placements[i];
        if (!p.visible) {
            lead->hide();
            continue;
        }
        lead->setGeometry(p.left, p.top, p.width, LeadLabelHeight);
        lead->setText(fromFileText(p.caption));
        setFontColour(lead, toQColor(p.colour));
        lead->show();
    }
}

}  // namespace velundia
