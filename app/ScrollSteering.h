#pragma once

#include <QObject>
#include <Qt>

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

// The position after `times` moves from value, inside minimum..maximum.
int scrolledValue(ScrollMove move, int times, int value, int minimum, int maximum, int smallStep, int largeStep);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void move(ScrollMove move, int times);

    QScrollBar* bar_;
    QWidget* keyArea_;
    WheelNotches notches_;
};

}  // namespace velundia
