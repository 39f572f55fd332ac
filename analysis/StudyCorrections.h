#pragma once

#include "analysis/StudyChanges.h"
#include "analysis/StudyResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velundia::analysis {

// The marks of a study the reader can correct: the stimuli and the His lead's A, H and V.
enum class MarkKind { Stimulus, A, H, V };

// The letter a mark kind is written with ("S", "A", "H", "V"), and back (false for another text).
const char* markKindName(MarkKind kind);
bool markKindFromName(const std::string& name, MarkKind& kind);

// One correction by the reader, in file frames:
//   found and frame, equal:   the program's mark accepted as it stands;
//   found and frame, unequal: the program's mark moved to frame;
//   found alone:              the program's mark removed;
//   frame alone:              a mark the reader added.
struct StudyCorrection {
    MarkKind kind = MarkKind::A;
    std::optional<int64_t> found;
    std::optional<int64_t> frame;
    bool operator==(const StudyCorrection& o) const { return kind == o.kind && found == o.found && frame == o.frame; }
};

// The reader's corrections, at most one for each mark, in the order they were made.
class StudyCorrections {
public:
    const std::vector<StudyCorrection>& all() const { return list_; }
    bool empty() const { return list_.empty(); }
    void clear() { list_.clear(); }

    // The mark of kind now at frame `at` (as the corrected result shows it) goes to `to`; with no
    // `to` it is removed; with no `at` a mark is added at `to`. A mark corrected before keeps its
    // one correction (a mark added and then removed leaves none). False when no mark of that kind
    // stands at `at` in `shown` (nothing is changed).
    bool correct(const StudyResult& shown, MarkKind kind, std::optional<int64_t> at, std::optional<int64_t> to);

    // Puts back corrections read from a file.
    void add(const StudyCorrection& c) { list_.push_back(c); }

private:
    std::vector<StudyCorrection> list_;
};

// The result as corrected: each correction applied to the program's marks (a correction whose
// mark the program did not find this time is left out), the corrected marks flagged byReader,
// then the trains, labels and couplings, every beat's stimulus and intervals, the protocol
// steps, refractory periods and jumps measured again from the marks as they stand. A V the reader
// placed is the beat's earliest ventricular activation. Nothing else is read again.
StudyResult applyCorrections(const StudyResult& found, const StudyCorrections& corrections);

// One more correction that moves or accepts an A, H or V (`at` to `to`), made on `shown` (the
// result as corrected before) in place, touching only what the mark reads into: its beat, the next
// beat's A-A and V-V, the protocol steps that read those beats and their protocol's refractory
// periods and jumps. The rows changed are returned. The result is the same as applyCorrections
// with that correction added; where that is not sure (the beat would change its place or its
// stimulus, the mark is not found near, or found twice) nothing is changed and nullopt returned,
// and applyCorrections is to be used.
std::optional<StudyChanges> moveMark(StudyResult& shown, MarkKind kind, int64_t at, int64_t to);

}  // namespace velundia::analysis
