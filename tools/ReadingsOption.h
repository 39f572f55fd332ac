#pragma once

#include <iosfwd>
#include <optional>

namespace velundia {
class ViewSession;
}

namespace velundia::cli {

class CommandLine;

// --readings FILE of render, print and export: a readings file whose markers and kept intervals
// the output shows (pictures) or carries (EDF+ annotations).
void addReadingsOption(CommandLine& line);

// Reads --readings into the session's marks for the recording it has open. ExitFileProblem
// after a one-line reason when the file is refused; a warning line on err when it was saved
// with another recording; nothing when fine or not given.
std::optional<int> readReadingsOption(const CommandLine& line, ViewSession& session, std::ostream& err);

}  // namespace velundia::cli
