#pragma once

#include <functional>

namespace velundia {

// The program's second core: one thread that lives as long as the program and runs one half of a
// split piece of work while the caller runs the other, so a redraw or a filter pass split in two
// does not start a thread each time. Only one caller at a time has it; a caller that finds it busy
// (another thread is splitting work right then) starts a thread of its own, and one that cannot
// start a thread runs both halves itself.
//
// `inTwoThreads(left, right)` runs `left` here and `right` beside it and returns when both are
// done. Neither half may call inTwoThreads again. An exception from `right` is passed on to the
// caller after `left` has ended.
void inTwoThreads(const std::function<void()>& left, const std::function<void()>& right);

}  // namespace velundia
