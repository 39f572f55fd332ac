#pragma once

#include <QObject>
#include <Qt>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QScrollBar;
class QWidget;

namespace velundia {

// A move of a scroll bar asked for by one wheel notch or one key.
enum class ScrollMove { None, SmallBack, SmallForward, LargeBack, LargeForward, ToStart, ToEnd };

// Left/Right, PageUp/PageDown and Home/End without a modifier (a key of the number pad counts as
// the same key); any other key or combination asks for nothing, so that it stays free for others.
ScrollMove scrollMoveForKey(int key, Qt::KeyboardModifiers modifiers);

// The position after `times` moves from value, before it is held inside minimum..maximum
// (ToStart and ToEnd give minimum and maximum).
int64_t scrollTarget(ScrollMove move, int times, int value, int minimum, int maximum, int smallStep, int largeStep);
// The same, inside minimum..maximum.
int scrolledValue(ScrollMove move, int times, int value, int minimum, int maximum, int smallStep, int largeStep);

// A page of the keys and the wheel: one visible window less a small overlap, so that the last
// columns of one page are the first of the next (at least one sample).
int scrollPage(int visibleWindow);

// Whole notches from a wheel's angle deltas (120 per notch; a fine-grained wheel sends parts of
// one, which add up). Positive: towards the user, that is forward through the recording.
class WheelNotches {
public:
    int take(int angleDelta);

private:
    int pending_ = 0;
};

// Moves a scroll bar from the wheel over some controls and from the keys of one control that has
// the keyboard, always through the bar's position, so that its change handler runs as for a
// click on the bar. The wheel moves by the small step per notch, with Shift by the large step;
// with another modifier it is left to the control. Installed as an event filter; owned by parent.
class ScrollSteering final : public QObject {
public:
    ScrollSteering(QScrollBar* bar, std::initializer_list<QWidget*> wheelAreas, QWidget* keyArea, QObject* parent);

    // The large step (PageUp/PageDown, Shift+wheel); the bar's own page step when not set.
    std::function<int()> largeStep;
    // A move past either end of the bar goes to this instead of stopping there: told the position
    // it aims at, true when it went there. Home and End aim far past the bar's ends, at the
    // recording's own start and end, so the whole recording's first and last window are shown.
    // Without it they stop at the bar's ends.
    std::function<bool(int64_t target)> beyondEnds;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void move(ScrollMove move, int times);

    QScrollBar* bar_;
    QWidget* keyArea_;
    WheelNotches notches_;
};

}  // namespace velundia
