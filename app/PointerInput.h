#pragma once

#include "interaction/Divider.h"

#include <Qt>

namespace velundia {

// Mouse buttons and held keys as the pointer handlers receive them.
enum class MouseButton { Left, Right, Middle };
struct ShiftState {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// The one translation of Qt's pointer input into the handlers' terms, and of those into the
// divider's.
inline MouseButton mouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton: return MouseButton::Right;
        case Qt::MiddleButton: return MouseButton::Middle;
        default: return MouseButton::Left;
    }
}

inline ShiftState shiftState(Qt::KeyboardModifiers modifiers) {
    return ShiftState{modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::AltModifier),
                      modifiers.testFlag(Qt::ControlModifier)};
}

inline PointerButton pointerButton(MouseButton button) {
    switch (button) {
        case MouseButton::Right: return PointerButton::Right;
        case MouseButton::Middle: return PointerButton::Middle;
        case MouseButton::Left: break;
    }
    return PointerButton::Left;
}

// Only Shift and Alt mean anything to the divider (removal); Ctrl is ignored.
inline PointerModifiers pointerModifiers(ShiftState shift) { return PointerModifiers{shift.shift, shift.alt}; }

}  // namespace velundia
