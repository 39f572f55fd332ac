/*
 * Answers tool-tip events on the trace box with the whole text textAt_ gives for the pointer's
 * spot; every other event passes on untouched.
 */
#include "app/MarkTextTips.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <utility>

namespace velundia {

MarkTextTips::MarkTextTips(QWidget* box, std::function<std::string(int x, int y)> textAt)
    : QObject(box), box_(box), textAt_(std::move(textAt)) {
    box_->installEventFilter(this);
}

bool MarkTextTips::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_ || event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::string text = textAt_(help->pos().x(), help->pos().y());
    // An empty text hides any tip that is showing; the event is still consumed.
    if (text.empty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), QString::fromStdString(text), box_);
    }
    return true;
}

}  // namespace velundia
