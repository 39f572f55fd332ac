/*
 * Handles the --readings option: addReadingsOption declares it on a command line, and
 * readReadingsOption loads the named file into a session that already has its recording open.
 */
#include "tools/ReadingsOption.h"

#include "readings/ReadingsFile.h"
#include "session/ViewSession.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"

#include <ostream>

namespace velundia::cli {

void addReadingsOption(CommandLine& line) {
    line.add({"readings", "FILE", "markers and kept intervals from a readings file saved by velundia"});
}

std::optional<int> readReadingsOption(const CommandLine& line, ViewSession& session, std::ostream& err) {
    if (!line.isSet("readings")) return std::nullopt;
    const std::string path = line.value("readings");
    // The load is checked against the session's identity and total sample count; loadReadingsFile
    // decides whether a mismatch means a refusal or a warning.
    ReadingsLoad load = loadReadingsFile(path, session.marks().identity, session.recording().totalSamples);
    if (!load.ok) {
        err << "velundia-cli: " << path << " is refused: " << load.error << '\n';
        return ExitFileProblem;
    }
    if (!load.warning.empty()) err << "velundia-cli: warning: " << path << ": " << load.warning << '\n';
    // The marks and study corrections are copied into the session only after the load has
    // succeeded.
    session.marks().marks.assign(std::move(load.readings.marks));
    session.marks().studyCorrections = std::move(load.readings.studyCorrections);
    return std::nullopt;
}

}  // namespace velundia::cli
