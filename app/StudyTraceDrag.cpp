/*
 * Filters the trace box's mouse events to move or remove the analysis's marks while Ctrl is held.
 * A press asks the scene for the marks shown now. A right press on one reports its removal at
 * once, and a left press holds the mark and the scene it was found in. Later moves are swallowed,
 * and the release maps its pixel to a frame through that held scene and reports the move.
 */
#include "app/StudyTraceDrag.h"

#include "readings/CaliperGeometry.h"

#include <QMouseEvent>
#include <QWidget>

namespace velundia {

namespace {

constexpr int ReachPixels = 4;

}  // namespace

StudyTraceDrag::StudyTraceDrag(QWidget& box, Scene scene, Correct correct)
    : QObject(&box), scene_(std::move(scene)), correct_(std::move(correct)) {
    // The filter is a child of the box, so it goes with it.
    box.installEventFilter(this);
}

analysis::MarkKind StudyTraceDrag::kindOf(const TraceMark& mark) {
    analysis::MarkKind kind = analysis::MarkKind::Stimulus;
    if (!mark.below) analysis::markKindFromName(mark.text, kind);
    return kind;
}

bool StudyTraceDrag::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* box = static_cast<QWidget*>(watched);
    const QPoint at = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // While a mark is held, further presses are eaten so they cannot start a second drag.
        if (dragged_) return true;
        if (!mouse->modifiers().testFlag(Qt::ControlModifier)) return false;
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton) return false;
        const TraceMarksScene scene = scene_();
        const int k = traceMarkAt(scene, at.x(), at.y(), ReachPixels);
        if (k < 0) return false;
        const TraceMark mark = scene.marks[static_cast<std::size_t>(k)];
        if (mouse->button() == Qt::RightButton) {
            correct_(kindOf(mark), mark.frame, std::nullopt);
            return true;
        }
        dragged_ = mark;
        draggedIn_ = scene;
        box->setCursor(Qt::SizeHorCursor);
        return true;
    }
    if (!dragged_) return false;
    if (type == QEvent::MouseMove) return true;
    // Released: the mark goes to the frame under the pointer (a click without a move accepts it).
    const TraceMark mark = *dragged_;
    dragged_.reset();
    box->unsetCursor();
    // The pointer's x is kept on the trace: with a width of 800, -5 clamps to 0 and 900 to 799.
    const int x = std::clamp(at.x(), 0, std::max(0, draggedIn_.traceWidth - 1));
    correct_(kindOf(mark), mark.frame,
             frameAtPixel(draggedIn_.firstVisible, x, draggedIn_.sweepNumerator, draggedIn_.sweepDenominator));
    return true;
}

}  // namespace velundia
