/*
 * Turns wheel turns and key presses into moves of one scroll bar. The free functions do the
 * arithmetic: scrollMoveForKey maps a key to a move, scrollTarget works out the unclamped target
 * in 64 bits, scrolledValue holds it inside the bar's range, and WheelNotches gathers angle deltas
 * into whole notches. ScrollSteering filters the events of its areas, and its move lets beyondEnds
 * take any move that would leave the bar's range before it sets the bar's value.
 */
#include "app/ScrollSteering.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>

namespace velundia {

namespace {
// One notch is 120 eighths, that is 15 degrees.
constexpr int NotchAngle = 120;  // eighths of a degree
// Where Home and End aim, from the loaded section's start: past any recording's ends, far from
// overflowing when a section's start is added.
constexpr int64_t RecordingEndsAway = int64_t{1} << 40;
}  // namespace

ScrollMove scrollMoveForKey(int key, Qt::KeyboardModifiers modifiers) {
    // Only the keypad flag may be set: Ctrl+Left, Shift+End and the like ask for nothing.
    if ((modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier) return ScrollMove::None;
    switch (key) {
        case Qt::Key_Left: return ScrollMove::SmallBack;
        case Qt::Key_Right: return ScrollMove::SmallForward;
        case Qt::Key_PageUp: return ScrollMove::LargeBack;
        case Qt::Key_PageDown: return ScrollMove::LargeForward;
        case Qt::Key_Home: return ScrollMove::ToStart;
        case Qt::Key_End: return ScrollMove::ToEnd;
        default: return ScrollMove::None;
    }
}

// minimum and maximum are used only by ToStart and ToEnd; for example SmallBack, times 3, from 100
// with a small step of 10 gives 70, even below minimum.
int64_t scrollTarget(ScrollMove move, int times, int value, int minimum, int maximum, int smallStep, int largeStep) {
    // 64 bits: many notches of a large step must not wrap around before the clamp.
    int64_t target = value;
    switch (move) {
        case ScrollMove::None: return value;
        case ScrollMove::SmallBack: target -= int64_t{times} * smallStep; break;
        case ScrollMove::SmallForward: target += int64_t{times} * smallStep; break;
        case ScrollMove::LargeBack: target -= int64_t{times} * largeStep; break;
        case ScrollMove::LargeForward: target += int64_t{times} * largeStep; break;
        case ScrollMove::ToStart: return minimum;
        case ScrollMove::ToEnd: return maximum;
    }
    return target;
}

int scrolledValue(ScrollMove move, int times, int value, int minimum, int maximum, int smallStep, int largeStep) {
    const int64_t target = scrollTarget(move, times, value, minimum, maximum, smallStep, largeStep);
    // With maximum below minimum the upper bound becomes minimum, so the clamp gets a valid range
    // and gives minimum.
    return static_cast<int>(std::clamp<int64_t>(target, minimum, std::max(minimum, maximum)));
}

// A window of 500 samples pages by 450; a window of 5 pages by 5, as 5/10 is 0; a window of 0
// still pages by 1.
int scrollPage(int visibleWindow) { return std::max(1, visibleWindow - visibleWindow / 10); }

int WheelNotches::take(int angleDelta) {
    // Turning back drops a part notch gathered the other way.
    if ((pending_ > 0 && angleDelta < 0) || (pending_ < 0 && angleDelta > 0)) pending_ = 0;
    pending_ += angleDelta;
    // Division truncates toward zero, so the remainder keeps the sign of the turn: deltas 60 then
    // 60 give 0 then one notch, and -250 gives two notches with -10 kept.
    const int whole = pending_ / NotchAngle;
    pending_ -= whole * NotchAngle;
    return -whole;  // a positive delta turns the wheel away from the user: back
}

ScrollSteering::ScrollSteering(QScrollBar* bar, std::initializer_list<QWidget*> wheelAreas, QWidget* keyArea,
                               QObject* parent)
    : QObject(parent), bar_(bar), keyArea_(keyArea) {
    // Every wheel area is filtered; only the key area also takes keys, and ClickFocus lets a click
    // give it the keyboard.
    for (QWidget* area : wheelAreas) area->installEventFilter(this);
    if (keyArea_) {
        keyArea_->setFocusPolicy(Qt::ClickFocus);
        keyArea_->installEventFilter(this);
    }
}

void ScrollSteering::move(ScrollMove move, int times) {
    if (move == ScrollMove::None || times == 0) return;
    // The largeStep callback wins when set; otherwise the bar's page step is used.
    const int large = largeStep ? largeStep() : bar_->pageStep();
    int64_t target =
        scrollTarget(move, times, bar_->value(), bar_->minimum(), bar_->maximum(), bar_->singleStep(), large);
    // Home and End aim 2^40 past the bar's ends, so beyondEnds is asked to reach the recording's
    // start or end rather than the bar's.
    if (move == ScrollMove::ToStart) target = int64_t{bar_->minimum()} - RecordingEndsAway;
    if (move == ScrollMove::ToEnd) target = int64_t{bar_->maximum()} + RecordingEndsAway;
    // When beyondEnds takes an out-of-range target the bar is left as it is; when it is unset or
    // declines, the move stops at the bar's end.
    if ((target < bar_->minimum() || target > bar_->maximum()) && beyondEnds && beyondEnds(target)) return;
    bar_->setValue(
        scrolledValue(move, times, bar_->value(), bar_->minimum(), bar_->maximum(), bar_->singleStep(), large));
}

bool ScrollSteering::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const Qt::KeyboardModifiers modifiers = wheel->modifiers();
        // Any other combination, such as Ctrl+wheel, is passed on to the control.
        if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return false;
        // A wheel turned sideways (or a desktop that turns Shift+wheel sideways) moves the same way.
        const QPoint angle = wheel->angleDelta();
        // The vertical delta is used unless it is zero, then the horizontal one.
        const int notches = notches_.take(angle.y() != 0 ? angle.y() : angle.x());
        const bool large = modifiers == Qt::ShiftModifier;
        if (notches > 0) move(large ? ScrollMove::LargeForward : ScrollMove::SmallForward, notches);
        if (notches < 0) move(large ? ScrollMove::LargeBack : ScrollMove::SmallBack, -notches);
        // The event is consumed even when no whole notch has gathered yet, so the area never
        // scrolls by itself.
        wheel->accept();
        return true;
    }
    // Keys count only from the key area, not from the wheel areas.
    if (event->type() == QEvent::KeyPress && watched == keyArea_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const ScrollMove wanted = scrollMoveForKey(key->key(), key->modifiers());
        if (wanted == ScrollMove::None) return false;
        move(wanted, 1);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velundia
