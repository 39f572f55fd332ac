/*
 * Two event filters, each parented to the widget it installs itself on. FileDrop accepts a
 * drag-enter or drop only when draggedFile finds exactly one local file, and delivers the path on
 * a zero-delay timer, after the drop event has returned. NoSelectionOnFocus swallows non-mouse
 * focus-in on a list that has no current row, so the list never makes its first row current by
 * itself.
 */
#include "app/WindowFilters.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace velundia {

namespace {
// The one local file a drag carries; several files or anything else are not taken.
QString draggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    return urls.first().toLocalFile();
}
}  // namespace

FileDrop::FileDrop(QWidget* target, std::function<void(const QString&)> dropped)
    : QObject(target), dropped_(std::move(dropped)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drag = static_cast<QDropEvent*>(event);
    const QString path = draggedFile(drag->mimeData());
    if (path.isEmpty()) return false;
    drag->acceptProposedAction();
    // With this as context, the queued call is dropped if the filter is destroyed first.
    if (event->type() == QEvent::Drop) QTimer::singleShot(0, this, [this, path] { dropped_(path); });
    return true;
}

NoSelectionOnFocus::NoSelectionOnFocus(QListWidget* list) : QObject(list), list_(list) {
    list->installEventFilter(this);
}

bool NoSelectionOnFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::FocusIn) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (focus->reason() != Qt::MouseFocusReason && list_->currentRow() < 0) {
            list_->viewport()->update();
            // Returning true keeps the list from handling the focus-in; the viewport update still
            // repaints it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velundia
