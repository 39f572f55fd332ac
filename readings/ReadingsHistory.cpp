/*
 * Keeps undo and redo of the marks and completed measurements as whole snapshots. settled_ is the
 * state last settled; settle pushes it onto undo_ when the new state differs and clears redo_.
 * undo and redo move settled_ onto one deque and take the back of the other as the new settled_.
 * trim drops the oldest undo steps once there are more than MaxSteps or their marks together pass
 * MaxMarksHeld.
 */
#include "readings/ReadingsHistory.h"

#include <algorithm>
#include <utility>

namespace velundia {

namespace {

bool sameMeasurement(const Measurement& a, const Measurement& b) {
    // Compares the placed points, interval, first visible sample, label and march; no other field
    // of Measurement makes two readings differ.
    return a.x1 == b.x1 && a.heightRatio1 == b.heightRatio1 && a.x2 == b.x2 && a.heightRatio2 == b.heightRatio2 &&
           a.interval == b.interval && a.firstVisibleSample == b.firstVisibleSample && a.label == b.label &&
           a.marching == b.marching;
}

std::size_t marksHeld(const std::deque<ReadingsState>& states) {
    std::size_t held = 0;
    for (const ReadingsState& s : states) held += s.marks.size();
    return held;
}

}  // namespace

bool sameReadings(const ReadingsState& a, const ReadingsState& b) {
    if (a.marks != b.marks || a.measurements.size() != b.measurements.size()) return false;
    for (std::size_t i = 0; i < a.measurements.size(); ++i)
        if (!sameMeasurement(a.measurements[i], b.measurements[i])) return false;
    return true;
}

ReadingsState readingsStateOf(const EventMarks& marks, const MeasurementList& list) {
    ReadingsState state;
    state.marks = marks.all();
    // A count outside 0..MaxCompletedMeasurements is held to it, so a negative count takes no
    // measurement.
    const auto complete = static_cast<std::size_t>(std::clamp(list.count, 0, MaxCompletedMeasurements));
    state.measurements.assign(list.entries.begin(), list.entries.begin() + static_cast<std::ptrdiff_t>(complete));
    return state;
}

void restoreReadings(const ReadingsState& state, EventMarks& marks, MeasurementList& list) {
    marks.assign(state.marks);
    // Entries past the restored count are cleared, and the pending point, drag and hover are
    // reset, so nothing half done of the replaced state remains.
    list.entries.fill(Measurement{});
    const std::size_t n = std::min<std::size_t>(state.measurements.size(), MaxCompletedMeasurements);
    for (std::size_t i = 0; i < n; ++i) list.entries[i] = state.measurements[i];
    list.count = static_cast<int32_t>(n);
    list.firstPointPending = false;
    list.dragging = false;
    list.dragPart = MeasurementPart::None;
    list.hoverIndex = 0;
    list.hoverPart = MeasurementPart::None;
}

bool ReadingsHistory::differs(const EventMarks& marks, const MeasurementList& list) const {
    const auto complete = static_cast<std::size_t>(std::clamp(list.count, 0, MaxCompletedMeasurements));
    // Compares in place against settled_, by the same fields sameReadings uses, without building a
    // ReadingsState.
    if (marks.all() != settled_.marks || complete != settled_.measurements.size()) return true;
    for (std::size_t i = 0; i < complete; ++i)
        if (!sameMeasurement(list.entries[i], settled_.measurements[i])) return true;
    return false;
}

void ReadingsHistory::reset(ReadingsState now) {
    settled_ = std::move(now);
    undo_.clear();
    redo_.clear();
}

bool ReadingsHistory::settle(ReadingsState now) {
    if (sameReadings(now, settled_)) return false;
    undo_.push_back(std::move(settled_));
    settled_ = std::move(now);
    redo_.clear();
    trim();
    return true;
}

std::optional<ReadingsState> ReadingsHistory::undo() {
    if (undo_.empty()) return std::nullopt;
    redo_.push_back(std::move(settled_));
    settled_ = std::move(undo_.back());
    undo_.pop_back();
    return settled_;
}

std::optional<ReadingsState> ReadingsHistory::redo() {
    if (redo_.empty()) return std::nullopt;
    undo_.push_back(std::move(settled_));
    settled_ = std::move(redo_.back());
    redo_.pop_back();
    return settled_;
}

// The marks total is recomputed after each drop. A single step holding more than MaxMarksHeld
// marks is dropped as well, which can leave nothing to undo; settled_ is never dropped.
void ReadingsHistory::trim() {
    while (undo_.size() > MaxSteps || (!undo_.empty() && marksHeld(undo_) > MaxMarksHeld)) undo_.pop_front();
}

}  // namespace velundia
