#pragma once

#include "recording/ExportReader.h"

#include <iosfwd>
#include <string>

namespace velundia::cli {

// The one-line reports of velundia-cli for a file it cannot use; each subcommand ends with
// ExitFileProblem after one of them.

// Reads the recording at path. When it cannot be opened or is refused, writes
// "velundia-cli: cannot open PATH: REASON" or "velundia-cli: PATH is refused: WHY" and returns false.
bool readRecording(const std::string& path, ReadResult& read, std::ostream& err);

// For a recording of another format: "velundia-cli: PATH: left out: WHAT" for each channel or
// group it holds that is not shown.
void reportLeftOut(const std::string& path, const FileIdentity& identity, std::ostream& err);

// "velundia-cli: cannot write PATH: REASON"; returns ExitFileProblem.
int cannotWrite(std::ostream& err, const std::string& path, const std::string& reason);

}  // namespace velundia::cli
