#pragma once

#include "interaction/Measurement.h"
#include "readings/EventMarks.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace velundia {

// What Edit, Undo and Redo take back and give again: the markers and kept intervals, and the
// completed measurements with their labels and march.
struct ReadingsState {
    std::vector<EventMark> marks;
    std::vector<Measurement> measurements;
};

bool sameReadings(const ReadingsState& a, const ReadingsState& b);
ReadingsState readingsStateOf(const EventMarks& marks, const MeasurementList& list);
// Puts a state back: the marks as they were, the completed measurements as they were; a
// measurement half made or a drag under way is dropped, the divider stays armed or not.
void restoreReadings(const ReadingsState& state, EventMarks& marks, MeasurementList& list);

// The readings' history of one open recording. The window settles it before every user action
// and before an undo: a change since the last settling becomes one step. Bounded by steps and by
// the marks the steps hold, the oldest steps going first.
class ReadingsHistory {
public:
    static constexpr std::size_t MaxSteps = 100;
    static constexpr std::size_t MaxMarksHeld = 1000000;

    // A new recording: nothing to undo or redo.
    void reset(ReadingsState now);
    // True when the readings changed since the last settling (a step to undo was made and what
    // could be redone dropped).
    bool settle(ReadingsState now);
    // Whether these readings differ from the last settled, read in place (no copy is made, so a
    // press that changed nothing costs one comparison).
    bool differs(const EventMarks& marks, const MeasurementList& list) const;
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The state to put back, or nothing when there is none; the history stands at it afterwards.
    // Settle first, so a change not yet settled is the step undone.
    std::optional<ReadingsState> undo();
    std::optional<ReadingsState> redo();

private:
    void trim();

    ReadingsState settled_;
    std::deque<ReadingsState> undo_;
    std::deque<ReadingsState> redo_;
};

}  // namespace velundia
