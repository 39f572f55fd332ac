/*
 * Shows a zero-phase filter-edge tooltip over the trace box by filtering its tooltip events. The
 * text comes from the tipAt callback at the pointer position.
 */
#include "app/FilterEdgeTips.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace velundia {

FilterEdgeTips::FilterEdgeTips(QWidget* box, std::function<std::string(int x, int y)> tipAt)
    : QObject(box), box_(box), tipAt_(std::move(tipAt)) {
    // The object is parented to the box, so the filter goes away with the box.
    box_->installEventFilter(this);
}

bool FilterEdgeTips::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_ || event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::string tip = tipAt_(help->pos().x(), help->pos().y());
    // With no tip, any tooltip still showing is hidden, and the event passes on to the box
    // unchanged.
    if (tip.empty()) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(help->globalPos(), QString::fromStdString(tip), box_);
    return true;
}

}  // namespace velundia
