/*
 * Shared stderr reports for the subcommands. readRecording applies the cannot-open, refused and
 * not-an-export-file checks in that order, then lists the channels left out. reportLeftOut prints
 * nothing unless foreignNotes returns notes. cannotWrite returns ExitFileProblem, so a caller can
 * return its result directly.
 */
#include "tools/FileProblems.h"

#include "formats/ForeignFormats.h"
#include "recording/ExportFileCheck.h"
#include "tools/Commands.h"

#include <ostream>

namespace velundia::cli {

// read is filled even when false is returned.
bool readRecording(const std::string& path, ReadResult& read, std::ostream& err) {
    read = readExportFile(path);
    if (read.outcome == ReadOutcome::CannotOpen) {
        err << "velundia-cli: cannot open " << path << ": " << read.reason << '\n';
        return false;
    }
    if (!read.accepted()) {
        err << "velundia-cli: " << path << " is refused: " << read.message << '\n';
        return false;
    }
    if (!readsAsExportHeader(read.file->header)) {
        err << "velundia-cli: " << path << " is refused: " << NotAnExportFileMessage << '\n';
        return false;
    }
    reportLeftOut(path, read.identity, err);
    return true;
}

// The false passed to foreignNotes is passed as given.
void reportLeftOut(const std::string& path, const FileIdentity& identity, std::ostream& err) {
    if (const std::optional<ForeignNotes> notes = foreignNotes(path, identity, false))
        for (const std::string& line : notes->leftOut)
            err << "velundia-cli: " << path << ": left out: " << line << '\n';
}

int cannotWrite(std::ostream& err, const std::string& path, const std::string& reason) {
    err << "velundia-cli: cannot write " << path << ": " << reason << '\n';
    return ExitFileProblem;
}

}  // namespace velundia::cli
