/*
 * Keeps event marks sorted by frame in one vector and tracks the longest interval's length, so
 * that within() can find every mark reaching into a window by two binary searches. add and assign
 * keep the order, and longest_ only grows as marks come in; remove, rename and clear use the index
 * into that order.
 */
#include "readings/EventMarks.h"

#include <algorithm>

namespace velundia {

namespace {

bool before(const EventMark& a, const EventMark& b) { return a.frame < b.frame; }

}  // namespace

int EventMarks::add(EventMark mark) {
    if (marks_.size() >= MaxEventMarks) return -1;
    // remove does not lower longest_, so it stays at or above every kept length; within only needs
    // it not to be too small.
    longest_ = std::max(longest_, mark.length);
    // upper_bound puts the new mark after any mark already at its frame, so marks at one frame
    // keep the order they were added in.
    const auto at = std::upper_bound(marks_.begin(), marks_.end(), mark, before);
    const auto placed = marks_.insert(at, std::move(mark));
    return static_cast<int>(placed - marks_.begin());
}

void EventMarks::assign(std::vector<EventMark> marks) {
    std::stable_sort(marks.begin(), marks.end(), before);
    marks_ = std::move(marks);
    longest_ = 0;
    for (const EventMark& m : marks_) longest_ = std::max(longest_, m.length);
}

void EventMarks::remove(std::size_t index) {
    if (index < marks_.size()) marks_.erase(marks_.begin() + static_cast<std::ptrdiff_t>(index));
}

void EventMarks::rename(std::size_t index, const std::string& text) {
    if (index < marks_.size()) marks_[index].text = text;
}

void EventMarks::clear() {
    marks_.clear();
    longest_ = 0;
}

std::pair<std::size_t, std::size_t> EventMarks::within(int64_t from, int64_t to) const {
    if (from >= to) return {0, 0};
    EventMark key;
    // The search starts early enough to take in a long interval: with from 1000 and longest_ 300
    // it starts at frame 700, so an interval at 750 of length 300 (reaching 1050) is found.
    key.frame = from - longest_;
    auto first = std::lower_bound(marks_.begin(), marks_.end(), key, before);
    // Intervals that start before `from` count only when they reach it.
    while (first != marks_.end() && first->frame < from && first->lastFrame() < from) ++first;
    key.frame = to;
    // lower_bound on `to` leaves out marks at frame `to` itself, as the window is half-open.
    const auto last = std::lower_bound(first, marks_.end(), key, before);
    return {static_cast<std::size_t>(first - marks_.begin()), static_cast<std::size_t>(last - marks_.begin())};
}

}  // namespace velundia
