#pragma once

#include "tools/CommandLine.h"

#include <QByteArray>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

class QIODevice;

namespace velundia::cli {

// --force: lets a command replace a file that holds an export recording.
extern const OptionSpec ForceOption;

// Checks the file the command's `option` names before anything is made from `recording` (empty
// for none). Returns ExitFileProblem when it is refused, after one line on err: the recording
// itself (a link to it too), a recording without --force, a FIFO, a device or a folder.
std::optional<int> refuseOutput(const CommandLine& line, const char* option, const std::string& path,
                                const std::string& recording, std::ostream& err);

// Writes path through a temporary file renamed over it when complete. ExitOk, or ExitFileProblem
// after "velundia-cli: cannot write PATH: REASON" with the old file untouched.
int writeOutput(const std::string& path, const std::function<bool(QIODevice&)>& write, std::ostream& err);
int writeOutput(const std::string& path, const QByteArray& bytes, std::ostream& err);

}  // namespace velundia::cli
