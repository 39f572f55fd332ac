#include "tools/SectionOption.h"

#include "recording/SectionReader.h"
#include "tools/Commands.h"
#include "tools/NumberText.h"

#include <memory>
#include <ostream>

namespace velundia::cli {

bool parseSectionStart(const std::string& value, int64_t& start, std::string& error) {
    if (parseNumber(value, start) && start >= 0) return true;
    error = "--section-start must be a frame number of 0 or more, not '" + value + "'";
    return false;
}

int loadSectionOf(const std::string& path, const FileIdentity& opened, int64_t start, Recording& recording,
                  std::vector<std::string>& warnings, std::ostream& err) {
    if (start == 0) return ExitOk;
    if (!isSectionStart(recording.totalSamples, start)) {
        err << "velundia-cli: --section-start " << start << " lies beyond the recording, which has "
            << recording.totalSamples << " frames\n";
        return ExitUsage;
    }
    auto samples = std::make_unique<SampleMatrix>();
    const SectionRead read = readSectionFile(path, opened, recording, start, *samples);
    if (!read.accepted()) {
        err << "velundia-cli: " << path << ": " << read.message << '\n';
        return ExitFileProblem;
    }
    // The open's first warning, when there is one, counts the first section's frames.
    if (!warnings.empty() && warnings.front().rfind("the file ended early", 0) == 0) warnings.erase(warnings.begin());
    if (read.outcome == SectionOutcome::LoadedShort) warnings.insert(warnings.begin(), read.message);
    installSection(std::move(*samples), read, start, recording);
    return ExitOk;
}

}  // namespace velundia::cli
