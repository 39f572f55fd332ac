// The readings' history: a change settled becomes one step, undo and redo walk the steps, a new
// change drops what could be redone, a reset forgets everything, and the history stays bounded.
#include "readings/ReadingsHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace velundia {
namespace {

// Builds a state with one mark at each given frame, each with 0 as its second value and "m" plus
// the frame as its label, so two calls with the same frames give equal states.
ReadingsState marksAt(std::initializer_list<int64_t> frames) {
    ReadingsState s;
    for (int64_t f : frames) s.marks.push_back({f, 0, "m" + std::to_string(f)});
    return s;
}

TEST(ReadingsHistory, StepsAreUndoneAndRedoneInOrderAndANewChangeDropsTheRedo) {
    ReadingsHistory history;
    history.reset(marksAt({}));
    EXPECT_FALSE(history.canUndo());
    // Settling a state equal to the current one returns false and records nothing; each call below
    // that returns true adds one step.
    EXPECT_FALSE(history.settle(marksAt({})));  // nothing changed: no step
    EXPECT_TRUE(history.settle(marksAt({10})));
    EXPECT_TRUE(history.settle(marksAt({10, 20})));
    ReadingsState moved = marksAt({10, 20});
    Measurement m;
    m.x1 = 5, m.x2 = 50, m.interval = 45, m.label = "AH";
    moved.measurements.push_back(m);
    EXPECT_TRUE(history.settle(moved));
    moved.measurements[0].label = "HV";  // a label alone is a step
    EXPECT_TRUE(history.settle(moved));

    // Undo walks back one settled step at a time, so the first undo returns the state before the
    // label change.
    std::optional<ReadingsState> back = history.undo();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->measurements.at(0).label, "AH");
    back = history.undo();
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameReadings(*back, marksAt({10, 20})));
    back = history.undo();
    EXPECT_TRUE(sameReadings(*back, marksAt({10})));
    EXPECT_TRUE(history.canRedo());
    std::optional<ReadingsState> again = history.redo();
    ASSERT_TRUE(again);
    EXPECT_TRUE(sameReadings(*again, marksAt({10, 20})));

    // Settled where it stands: no step. A new change drops the steps that could be redone.
    EXPECT_FALSE(history.settle(marksAt({10, 20})));
    // After the redo the current state is {10, 20}, so settling it again is no step, while {10,
    // 20, 30} is one and empties the redo side.
    EXPECT_TRUE(history.settle(marksAt({10, 20, 30})));
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo());
    EXPECT_TRUE(sameReadings(*history.undo(), marksAt({10, 20})));
    EXPECT_TRUE(sameReadings(*history.undo(), marksAt({10})));
    // The state given to reset is the oldest that undo can return; past it undo returns nothing.
    EXPECT_TRUE(sameReadings(*history.undo(), marksAt({})));
    EXPECT_FALSE(history.undo());

    history.reset(marksAt({7}));  // another recording
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST(ReadingsHistory, IsBoundedByStepsAndByTheMarksItHolds) {
    ReadingsHistory history;
    history.reset({});
    // Settles MaxSteps + 20 distinct states, yet only MaxSteps undos remain afterwards, so the
    // oldest steps are dropped.
    for (int64_t i = 1; i <= static_cast<int64_t>(ReadingsHistory::MaxSteps) + 20; ++i) history.settle(marksAt({i}));
    int steps = 0;
    while (history.undo()) ++steps;
    EXPECT_EQ(steps, static_cast<int>(ReadingsHistory::MaxSteps));

    ReadingsState big;
    // Each state here holds more than half of MaxMarksHeld marks, so the history keeps room for
    // only one undo step however many are settled.
    big.marks.assign(ReadingsHistory::MaxMarksHeld / 2 + 1, EventMark{1, 0, "x"});
    history.reset(big);
    big.marks.push_back({2, 0, "y"});
    history.settle(big);
    big.marks.push_back({3, 0, "z"});
    history.settle(big);
    big.marks.push_back({4, 0, "w"});
    history.settle(big);
    steps = 0;
    while (history.undo()) ++steps;
    EXPECT_EQ(steps, 1) << "two states of half a million marks already exceed the bound";
}

TEST(ReadingsHistory, RestoringDropsAHalfMadeMeasurementAndKeepsTheDividerArmed) {
    MeasurementList list;
    list.count = 2;
    list.entries[0].x1 = 1, list.entries[0].x2 = 9;
    list.entries[1].x1 = 3, list.entries[1].x2 = 7;
    // This entry lies past count and firstPointPending is set, so readingsStateOf leaves it out of
    // the state.
    list.entries[2].x1 = 42;  // being made
    list.firstPointPending = true;
    list.dividerArmed = true;
    EventMarks marks;
    marks.add({5, 0, "a"});
    const ReadingsState before = readingsStateOf(marks, list);
    ASSERT_EQ(before.measurements.size(), 2u);
    ReadingsHistory history;
    history.reset(before);
    // differs compares the live marks and list with the history's current state.
    EXPECT_FALSE(history.differs(marks, list)) << "the half-made one is no change";
    list.entries[1].label = "HV";
    EXPECT_TRUE(history.differs(marks, list));
    list.entries[1].label.clear();

    ReadingsState earlier;
    earlier.marks = {{8, 2, "kept"}};
    earlier.measurements = {before.measurements[1]};
    // Restoring sets the marks and the first count entries from the state, clears the entries
    // after them and the pending first point, and leaves dividerArmed as it was.
    restoreReadings(earlier, marks, list);
    EXPECT_EQ(marks.all(), earlier.marks);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].x1, 3);
    EXPECT_EQ(list.entries[1].x1, 0) << "the one being made is gone";
    EXPECT_FALSE(list.firstPointPending);
    EXPECT_TRUE(list.dividerArmed);
}

}  // namespace
}  // namespace velundia
