/*
 * Checks the --section-start value and replaces the section of a recording just opened, or of a
 * view session, with the section that begins at that frame. Both loadSectionOf overloads pass
 * their work to loadSectionWith, which checks the range, reports a failed read and rewrites the
 * warning list. They differ only in the load callback: one reads the file again and installs the
 * section into the recording, and the other asks the session to show it. A start of 0 leaves the
 * opened state as it is.
 */
#include "tools/SectionOption.h"

#include "recording/SectionReader.h"
#include "tools/Commands.h"
#include "tools/NumberText.h"

#include <memory>
#include <ostream>

namespace velundia::cli {

bool parseSectionStart(const std::string& value, int64_t& start, std::string& error) {
    // A value that parses but is negative is refused in the same way as one that does not parse.
    if (parseNumber(value, start) && start >= 0) return true;
    error = "--section-start must be a frame number of 0 or more, not '" + value + "'";
    return false;
}

namespace {

// The checks and warnings around one load of the section from start; load reads and installs it.
int loadSectionWith(const std::string& path, int64_t start, int64_t totalSamples, std::vector<std::string>& warnings,
                    std::ostream& err, const std::function<SectionRead()>& load) {
    // Frame 0 is the first section, which the open has already loaded, so nothing is read again
    // and the warnings stay as they are.
    if (start == 0) return ExitOk;
    // The range is checked before any read, so a start past the end is a usage error and not a
    // file problem.
    if (!isSectionStart(totalSamples, start)) {
        err << "velundia-cli: --section-start " << start << " lies beyond the recording, which has " << totalSamples
            << " frames\n";
        return ExitUsage;
    }
    const SectionRead read = load();
    if (!read.accepted()) {
        err << "velundia-cli: " << path << ": " << read.message << '\n';
        return ExitFileProblem;
    }
    // The open's first warning, when there is one, counts the first section's frames.
    if (!warnings.empty() && warnings.front().rfind("the file ended early", 0) == 0) warnings.erase(warnings.begin());
    // The section's own short-load message goes where the open's warning was, at the front of the
    // list.
    if (read.outcome == SectionOutcome::LoadedShort) warnings.insert(warnings.begin(), read.message);
    return ExitOk;
}

}  // namespace

int loadSectionOf(const std::string& path, const FileIdentity& opened, int64_t start, Recording& recording,
                  std::vector<std::string>& warnings, std::ostream& err) {
    return loadSectionWith(path, start, recording.totalSamples, warnings, err, [&] {
        // The samples are moved into the recording only when the read is accepted; otherwise they
        // are freed when the lambda returns.
        auto samples = std::make_unique<SampleMatrix>();
        SectionRead read = readSectionFile(path, opened, recording, start, *samples);
        if (read.accepted()) installSection(std::move(*samples), read, start, recording);
        return read;
    });
}

int loadSectionOf(ViewSession& session, int64_t start, ViewControls& controls, std::vector<std::string>& warnings,
                  std::ostream& err) {
    // The session reads and installs the section itself; controls.firstSample is passed in
    // together with controls.
    return loadSectionWith(session.path(), start, session.recording().totalSamples, warnings, err,
                           [&] { return session.showSection(start, controls.firstSample, controls); });
}

}  // namespace velundia::cli
