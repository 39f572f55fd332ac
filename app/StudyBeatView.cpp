/*
 * Turns mouse work on a beat chart into corrections. A position maps to a frame through the
 * chart's first series, whose x holds ms from the centre frame, and a mark is found by its drawn
 * point within a few pixels. A left press on a mark starts a drag, moves slide its point, and the
 * release reports the mark's kind, its old frame and the frame under the pointer to the correct
 * callback. The context menu accepts, removes or adds marks through the same callback.
 */
#include "app/StudyBeatView.h"

#include <QChart>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScatterSeries>

#include <cmath>

namespace velundia {

namespace {

// Largest distance, in view pixels, at which a press or hover still catches a mark; a point
// exactly 8 away is not caught.
constexpr double GrabPixels = 8;

QString beatViewText(const char* text) { return QCoreApplication::translate("StudyAnalysis", text); }

QString kindLetter(analysis::MarkKind kind) {
    return kind == analysis::MarkKind::Stimulus ? beatViewText(QT_TRANSLATE_NOOP("StudyAnalysis", "stimulus"))
                                                : QString::fromLatin1(analysis::markKindName(kind));
}

}  // namespace

StudyBeatView::StudyBeatView(QWidget* parent) : QChartView(parent) { setMouseTracking(true); }

void StudyBeatView::setMarks(int64_t centre, double rate, std::vector<Mark> marks) {
    centre_ = centre;
    // A rate of zero or less falls back to 1000, one frame a millisecond, so frameAt never scales
    // by zero.
    rate_ = rate > 0 ? rate : 1000;
    marks_ = std::move(marks);
    // Any drag in progress ends, since its index would point into the old marks.
    dragged_ = -1;
}

int64_t StudyBeatView::frameAt(const QPointF& position) const {
    QChart* c = chart();
    if (!c || c->series().isEmpty()) return centre_;
    const QPointF value = c->mapToValue(mapToScene(position.toPoint()), c->series().front());
    // x is ms from centre_; e.g. at 2000 frames a second, 12.5 ms gives centre_ + 25.
    return centre_ + std::llround(value.x() * rate_ / 1000.0);
}

int StudyBeatView::markAt(const QPointF& position) const {
    QChart* c = chart();
    int best = -1;
    double bestDistance = GrabPixels;
    for (std::size_t k = 0; c && k < marks_.size(); ++k) {
        const QScatterSeries* p = marks_[k].point;
        if (!p || p->count() == 0) continue;
        // Each mark's first point is mapped from chart values to view pixels; the nearest one
        // under GrabPixels wins.
        const QPointF at = mapFromScene(c->mapToPosition(p->at(0), const_cast<QScatterSeries*>(p)));
        const double d = std::hypot(at.x() - position.x(), at.y() - position.y());
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

void StudyBeatView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragged_ = markAt(event->position());
    if (dragged_ >= 0) {
        setCursor(Qt::SizeHorCursor);
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void StudyBeatView::mouseMoveEvent(QMouseEvent* event) {
    if (dragged_ >= 0 && chart()) {
        // The mark follows the pointer along the time axis, at its height.
        QScatterSeries* p = marks_[static_cast<std::size_t>(dragged_)].point;
        const int64_t frame = frameAt(event->position());
        // Only x changes: the pointer's whole frame is turned back into ms from the centre, so the
        // point steps by frames.
        p->replace(0, QPointF(static_cast<double>(frame - centre_) * 1000.0 / rate_, p->at(0).y()));
        event->accept();
        return;
    }
    setCursor(markAt(event->position()) >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
    QChartView::mouseMoveEvent(event);
}

void StudyBeatView::mouseReleaseEvent(QMouseEvent* event) {
    if (dragged_ >= 0 && event->button() == Qt::LeftButton) {
        // Copied before dragged_ is reset; mark.frame is the frame given at setMarks, not where
        // the point now sits.
        const Mark mark = marks_[static_cast<std::size_t>(dragged_)];
        dragged_ = -1;
        unsetCursor();
        event->accept();
        // A click without a move accepts the mark as it stands.
        if (correct_) correct_(mark.kind, mark.frame, frameAt(event->position()));
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void StudyBeatView::contextMenuEvent(QContextMenuEvent* event) {
    if (!correct_ || !chart() || chart()->series().isEmpty()) return;
    QMenu menu(this);
    const int k = markAt(event->pos());
    if (k >= 0) {
        const Mark mark = marks_[static_cast<std::size_t>(k)];
        QAction* accept =
            menu.addAction(beatViewText(QT_TRANSLATE_NOOP("StudyAnalysis", "Accept %1")).arg(kindLetter(mark.kind)));
        QAction* remove =
            menu.addAction(beatViewText(QT_TRANSLATE_NOOP("StudyAnalysis", "Remove %1")).arg(kindLetter(mark.kind)));
        QAction* chosen = menu.exec(event->globalPos());
        // Accepting reports the mark moved onto its own frame; removing reports no destination.
        if (chosen == accept) correct_(mark.kind, mark.frame, mark.frame);
        if (chosen == remove) correct_(mark.kind, mark.frame, std::nullopt);
        return;
    }
    const int64_t frame = frameAt(event->pos());
    for (const analysis::MarkKind kind :
         {analysis::MarkKind::A, analysis::MarkKind::H, analysis::MarkKind::V, analysis::MarkKind::Stimulus}) {
        QAction* add =
            menu.addAction(beatViewText(QT_TRANSLATE_NOOP("StudyAnalysis", "Add %1 here")).arg(kindLetter(kind)));
        // Each action keeps the frame under the click, taken before the menu opened, and reports
        // no old frame.
        connect(add, &QAction::triggered, this, [this, kind, frame] { correct_(kind, std::nullopt, frame); });
    }
    menu.exec(event->globalPos());
}

}  // namespace velundia
