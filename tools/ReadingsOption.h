#pragma once

#include "readings/EventMarks.h"
#include "readings/ReadingsFile.h"

#include <iosfwd>
#include <optional>

namespace velundia::cli {

class CommandLine;

// --readings FILE of render, print and export: a readings file whose markers and kept intervals
// the output shows (pictures, the printed page) or carries (EDF+ annotations).
void addReadingsOption(CommandLine& line);

// Reads --readings for the recording opened (its identity and frame count) into marks.
// ExitFileProblem after a one-line reason when the file is refused; a warning line on err when
// it was saved with another recording; nothing when fine or not given.
std::optional<int> readReadingsOption(const CommandLine& line, const RecordingIdentity& opened, int64_t frameCount,
                                      EventMarks& marks, std::ostream& err);

}  // namespace velundia::cli
