/*
 * Wraps SafeOutput's target check and file writers in the command line's messages and exit codes.
 * A command calls refuseOutput before it makes anything and writeOutput at the end, and each
 * writes at most one line to err.
 */
#include "tools/OutputFile.h"

#include "output/SafeOutput.h"
#include "tools/Commands.h"
#include "tools/FileProblems.h"

#include <ostream>

namespace velundia::cli {

const OptionSpec ForceOption = {"force", nullptr, "replace the file even when it holds an export recording"};

std::optional<int> refuseOutput(const CommandLine& line, const char* option, const std::string& path,
                                const std::string& recording, std::ostream& err) {
    // The force flag goes to checkOutputTarget, which decides how it changes the outcome.
    const OutputCheck check = checkOutputTarget(path, recording, line.isSet(ForceOption.name));
    switch (check.target) {
        case OutputTarget::Writable:
            return std::nullopt;
        case OutputTarget::IsTheRecording:
            err << "velundia-cli: " << path << " is the recording itself (" << option << "); it is never written to\n";
            return ExitFileProblem;
        case OutputTarget::HoldsARecording:
            err << "velundia-cli: " << path << " holds an export recording; it is replaced only with --force\n";
            return ExitFileProblem;
        // These two cases get no message of their own; they are reported by cannotWrite with the
        // check's reason, in the same form as a failed write.
        case OutputTarget::NotARegularFile:
        case OutputTarget::NameNotEncodable:
            break;
    }
    return cannotWrite(err, path, check.reason);
}

int writeOutput(const std::string& path, const std::function<bool(QIODevice&)>& write, std::ostream& err) {
    std::string reason;
    // writeOutputFile fills reason only on failure, and cannotWrite turns that reason into the
    // error line and the exit code.
    return writeOutputFile(path, write, reason) ? ExitOk : cannotWrite(err, path, reason);
}

int writeOutput(const std::string& path, const QByteArray& bytes, std::ostream& err) {
    std::string reason;
    return writeOutputFile(path, bytes, reason) ? ExitOk : cannotWrite(err, path, reason);
}

}  // namespace velundia::cli
