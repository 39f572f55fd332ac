/*
 * Registers --study-marks and, when it is given, runs the study analysis over the export's frame
 * source and appends the resulting marks to the export job's annotations. Lead names are trimmed
 * and given to the analysis in channel order. The found result is corrected with the corrections
 * stored in the session's marks, then turned into trace marks and annotations. A returned empty
 * optional tells the caller to go on, and only a failed analysis returns an exit code.
 */
#include "tools/StudyMarksOption.h"

#include "analysis/StudyAnalysis.h"
#include "analysis/StudyCorrections.h"
#include "session/StudyTraceMarks.h"
#include "session/ViewSession.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"

#include <ostream>

namespace velundia::cli {

void addStudyMarksOption(CommandLine& line) {
    line.add({"study-marks", nullptr,
              "the study analysis's marks (stimuli, A, H, V; the corrections of --readings applied) as annotations"});
}

std::optional<int> addStudyMarks(const CommandLine& line, const ViewSession& session,
                                 const std::vector<ChannelRecord>& channels, FrameSource& frames, RecordingExport& job,
                                 std::ostream& err) {
    // Without the option nothing is analysed and the job is left unchanged.
    if (!line.isSet("study-marks")) return std::nullopt;
    analysis::StudyInput input;
    input.rate = session.filterRate();
    std::vector<std::string> leads;
    for (const ChannelRecord& channel : channels) {
        std::string name = channel.leadName.text();
        // Trims spaces at both ends. For a name of only spaces, find_first_not_of gives npos and
        // the first erase empties the string; find_last_not_of then gives npos, and npos + 1 wraps
        // to 0, so the second erase removes nothing.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        input.leadNames.push_back(name);
        input.rawPerMv.push_back(rawUnitsPerMillivolt(channel));
        // leads keeps the same trimmed names in the same order, so annotations name the leads as
        // the analysis saw them.
        leads.push_back(name);
    }
    analysis::StudyResult found;
    std::string error;
    if (!analysis::analyseStudy(frames, input, found, error)) {
        err << "velundia-cli export: --study-marks: " << error << '\n';
        return ExitFileProblem;
    }
    // Corrections are applied to a new result, so found stays exactly as the analysis produced it.
    const analysis::StudyResult result =
        analysis::applyCorrections(found, studyCorrections(session.marks().studyCorrections));
    for (ExportAnnotation& note : studyMarkAnnotations(studyTraceMarks(result), leads))
        job.annotations.push_back(std::move(note));
    // Success also returns no value, so the caller goes on to write the export.
    return std::nullopt;
}

}  // namespace velundia::cli
