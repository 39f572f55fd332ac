#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace velundia::cli {

class CommandLine;

// synth's --study s1s2|incremental|baseline, --rate 1000|2000, --stim-lead NAME, --duration S and (with
// --study) --channels N.
void addStudyOptions(CommandLine& line);

// With --study: writes the study to path and its truths to path + ".truth.json" (both through
// the safe output) and returns the exit code; nothing without --study.
std::optional<int> writeStudyOption(const CommandLine& line, const std::string& path, std::ostream& out,
                                    std::ostream& err);

}  // namespace velundia::cli
