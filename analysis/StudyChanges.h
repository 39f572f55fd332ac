#pragma once

#include "analysis/StudyResult.h"

#include <cstddef>
#include <vector>

namespace velundia::analysis {

// What a correction changed in what the study analysis shows: the rows of the beats table and of
// the protocol steps table (the steps of every protocol one after the other) whose cells differ,
// and whether any protocol's own numbers (kind, site, drive, refractory periods, jumps) differ.
// When the beats or the steps differ in number, `rows` says so and every row counts as changed.
struct StudyChanges {
    bool rows = false;
    std::vector<std::size_t> beats;
    std::vector<std::size_t> steps;
    bool protocols = false;
    bool any() const { return rows || protocols || !beats.empty() || !steps.empty(); }
};

// The beat rows and step rows of `after` that differ from `before` (a beat's stimulus by its label
// and frame; a mark's "found by the program" or "by the reader" counts).
StudyChanges studyChanges(const StudyResult& before, const StudyResult& after);

// A protocol's own numbers (kind, site, drive, refractory periods, jumps), which every one of
// its rows and the summary show, are the same in both.
bool sameProtocol(const Protocol& x, const Protocol& y);

// Beat k of the two results shows the same (marks, flags, intervals, stimulus).
bool sameBeatRow(const StudyResult& before, std::size_t k, const StudyResult& after);

}  // namespace velundia::analysis
