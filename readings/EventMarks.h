#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velundia {

// A mark in the recording's own frames, so it stays where it was put whatever the sweep, the
// section or the order of the leads: an event marker (length 0) or a kept interval, frames
// frame .. frame + length, made from a measurement and named by its label.
struct EventMark {
    int64_t frame = 0;   // file frame
    int64_t length = 0;  // frames; 0: a marker
    std::string text;    // UTF-8: the marker's text or the interval's label
    bool isInterval() const { return length > 0; }
    int64_t lastFrame() const { return frame + length; }
    bool operator==(const EventMark& o) const { return frame == o.frame && length == o.length && text == o.text; }
};

// The most marks a recording keeps (and a readings file may hold).
constexpr std::size_t MaxEventMarks = 100000;

// The marks of the open recording in frame order (marks at one frame in the order they came),
// so that those a window of frames shows are found by a binary search, not a walk through all.
class EventMarks {
public:
    const std::vector<EventMark>& all() const { return marks_; }
    std::size_t size() const { return marks_.size(); }
    bool empty() const { return marks_.empty(); }
    const EventMark& operator[](std::size_t i) const { return marks_[i]; }

    // Puts a mark in its place; returns its index, or -1 when the store is full.
    int add(EventMark mark);
    // Replaces them all (a readings file): sorted, the order of equal frames kept.
    void assign(std::vector<EventMark> marks);
    void remove(std::size_t index);
    void rename(std::size_t index, const std::string& text);
    void clear();

    // Indexes [first, last) of marks among which is every one that reaches into frames
    // [from, to) (a marker inside, an interval overlapping it). Without kept intervals they are
    // exactly the markers inside; with them the range starts up to the longest interval's length
    // earlier, and the caller skips what ends before `from`.
    std::pair<std::size_t, std::size_t> within(int64_t from, int64_t to) const;

private:
    std::vector<EventMark> marks_;
    int64_t longest_ = 0;  // no interval is longer: how far before `from` one may start
};

}  // namespace velundia
