/*
 * Keeps one tips filter per trace box, found again as the box's direct child, and answers the
 * box's tooltip events by asking its sources in turn.
 */
#include "app/TraceBoxTips.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <utility>

namespace velundia {

TraceBoxTips::TraceBoxTips(QWidget* box) : QObject(box), box_(box) { box_->installEventFilter(this); }

void TraceBoxTips::add(QWidget* box, Source source) {
    auto* tips = box->findChild<TraceBoxTips*>(QString(), Qt::FindDirectChildrenOnly);
    if (!tips) tips = new TraceBoxTips(box);
    tips->sources_.push_back(std::move(source));
}

bool TraceBoxTips::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_ || event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    for (const Source& source : sources_) {
        const std::string text = source(help->pos().x(), help->pos().y());
        if (text.empty()) continue;
        QToolTip::showText(help->globalPos(), QString::fromStdString(text), box_);
        return true;
    }
    QToolTip::hideText();
    // The event is still consumed, so where no source answers the box shows no tooltip of its own.
    event->ignore();
    return true;
}

}  // namespace velundia
