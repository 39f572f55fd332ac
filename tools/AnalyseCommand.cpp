// velundia-cli analyse: the EP study measured from the signals: stimuli, beats on the His lead,
// protocol steps, refractory periods and jumps, written as JSON and CSV. It reads the recording a
// block at a time and writes only the files named.
#include "analysis/StudyAnalysis.h"
#include "output/RecordingExport.h"
#include "recording/ExportFileCheck.h"
#include "recording/ExportFileFrames.h"
#include "session/StudyTraceMarks.h"
#include "session/ViewSession.h"
#include "tools/CommandLine.h"
#include "tools/ChannelNames.h"
#include "tools/Commands.h"
#include "tools/FileProblems.h"
#include "tools/FilterOption.h"
#include "tools/GuiSession.h"
#include "tools/NumberText.h"
#include "tools/OutputFile.h"
#include "tools/ReadingsOption.h"
#include "tools/StudyTables.h"

#include <QByteArray>

#include <cctype>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace velundia::cli {

namespace {

constexpr const char* AnalyseUsage =
    "usage: velundia-cli analyse FILE [--his-lead C] [--stim-lead C] [--from S] [--to E] [--filter C=FILTERS] "
    "[--readings FILE] [--json OUT|-] [--csv OUT] [--pdf OUT] [--force]";
// Starts every error this command writes itself, as opposed to the messages written by the
// CommandLine helpers.
constexpr const char* AnalysePrefix = "velundia-cli analyse: ";

// C: a channel's number in the file (from 1) or its lead name; -1 when no channel is C.
int leadNamed(const std::string& c, const std::vector<std::string>& names) {
    int number = 0;
    // A numeric text is a channel number counted from 1, unlike channelsOfOption, which counts
    // from 0. An out-of-range number gives -1 without trying names: with 12 names, "3" gives 2 and
    // "0" gives -1.
    if (parseNumber(c, number)) return number >= 1 && number <= static_cast<int>(names.size()) ? number - 1 : -1;
    for (int k = 0; k < static_cast<int>(names.size()); ++k)
        if (sameLeadName(names[static_cast<std::size_t>(k)], trimmedLeadName(c))) return k;
    return -1;
}

}  // namespace

// Returns an exit code. Every option and output path is checked before the recording is read. Then
// the recording is read, filtered, analysed and corrected, and each requested output is written in
// turn.
int runAnalyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("analyse", AnalyseUsage, "FILE");
    line.add({"his-lead", "C", "the His lead: its number in the file (from 1) or its name (found by its name)"});
    line.add({"stim-lead", "C", "only the stimuli shown most on this lead (every pacing lead)"});
    line.add({"from", "S", "the first frame analysed (0)"});
    line.add({"to", "E", "the frame after the last one analysed (the end)"});
    addFilterOption(line);
    line.add({"json", "OUT", "write the analysis as JSON to OUT, or to standard output with -"});
    line.add({"csv", "OUT", "write the beats and the protocol steps as CSV to OUT"});
    line.add({"pdf", "OUT", "write the summary, the curves and the tables as a PDF to OUT"});
    addReadingsOption(line);
    line.add(ForceOption);
    // A value here means parsing already finished the command, for example with help or an error,
    // and that value is the exit code.
    if (const std::optional<int> done = line.parse(args, out, err)) return *done;
    const std::string file = line.file();
    if (file.empty()) return line.usageError(err, "FILE missing");
    // At least one output is required, since the analysis is written nowhere else.
    if (!line.isSet("json") && !line.isSet("csv") && !line.isSet("pdf"))
        return line.usageError(err, "name an output: --json OUT|-, --csv OUT or --pdf OUT");
    // A `to` of -1 means up to the file's end. It is resolved to the header's frame count at the
    // end-check below.
    int64_t from = 0, to = -1;
    if (line.isSet("from") && (!parseNumber(line.value("from"), from) || from < 0))
        return line.usageError(err, "--from must be a frame number 0 or more");
    // `to` must exceed `from`, so "--from 100 --to 100" is refused. Without --from, --to must be
    // at least 1.
    if (line.isSet("to") && (!parseNumber(line.value("to"), to) || to <= from))
        return line.usageError(err, "--to must be a frame number after --from");
    const std::string jsonPath = line.value("json"), csvPath = line.value("csv");
    // Only --json accepts "-" for standard output. CSV and PDF need a real file name.
    if (line.isSet("json") && jsonPath.empty()) return line.usageError(err, "--json needs a file name or -");
    if (line.isSet("csv") && (csvPath.empty() || csvPath == "-")) return line.usageError(err, "--csv needs a file name");
    // Each output file is refused now, before any reading or analysis work is done. Standard
    // output is never checked.
    if (line.isSet("json") && jsonPath != "-")
        if (const auto refused = refuseOutput(line, "--json", jsonPath, file, err)) return *refused;
    if (line.isSet("csv"))
        if (const auto refused = refuseOutput(line, "--csv", csvPath, file, err)) return *refused;
    const std::string pdfPath = line.value("pdf");
    if (line.isSet("pdf") && (pdfPath.empty() || pdfPath == "-")) return line.usageError(err, "--pdf needs a file name");
    if (line.isSet("pdf"))
        if (const auto refused = refuseOutput(line, "--pdf", pdfPath, file, err)) return *refused;

    ReadResult read;
    // readRecording reports its own problem to err.
    if (!readRecording(file, read, err)) return ExitFileProblem;
    if (!readsAsExportHeader(read.file->header)) {
        err << AnalysePrefix << file << " is refused: " << NotAnExportFileMessage << '\n';
        return ExitFileProblem;
    }
    // The header and channel table are copied out before `read` is moved into the session below.
    const ExportHeader header = read.file->header;
    analysis::StudyInput input;
    for (const ChannelRecord& channel : read.file->channels) {
        input.leadNames.push_back(trimmedLeadName(channel.leadName.text()));
        input.rawPerMv.push_back(rawUnitsPerMillivolt(channel));
    }
    ViewSession session;
    ViewControls controls;
    session.install(std::move(read), file, controls);
    // The analysis uses the session's filter rate, the same one passed to shownFrames.
    input.rate = session.filterRate();
    input.from = from;
    input.to = to;
    // hisLead and stimLead are set only when their option is given. Otherwise StudyInput's own
    // defaults stand.
    if (line.isSet("his-lead") && (input.hisLead = leadNamed(line.value("his-lead"), input.leadNames)) < 0)
        return line.usageError(err, "--his-lead " + line.value("his-lead") + ": no such channel");
    if (line.isSet("stim-lead") && (input.stimLead = leadNamed(line.value("stim-lead"), input.leadNames)) < 0)
        return line.usageError(err, "--stim-lead " + line.value("stim-lead") + ": no such channel");

    // Loads saved readings into the session. Their marks supply the corrections applied after the
    // analysis.
    if (const auto refused = readReadingsOption(line, session, err)) return *refused;
    DisplayFilters& filters = session.filters();
    // The filter options change the session's filters, which shownFrames then applies to the
    // frames analysed.
    if (const auto wrong = readFilterOptions(line, session.recording(), session.leads(), filters, err)) return *wrong;
    std::string error;
    std::unique_ptr<ExportFileFrames> recorded = ExportFileFrames::open(file, header, error, session.identity());
    if (!recorded) {
        err << AnalysePrefix << error << '\n';
        return ExitFileProblem;
    }
    RecordingExport job;
    // `job` records the filters in use, and these are named in the outputs through
    // StudyTableNames.
    const auto frames = shownFrames(*recorded, filters, session.filterRate(), job);
    // Checked only now, because the count of frames the file actually holds is known only after
    // opening it.
    if (from >= frames->framesHeld()) return line.usageError(err, "--from lies at or past the recording's end");

    analysis::StudyResult result;
    if (!analysis::analyseStudy(*frames, input, result, error)) {
        err << AnalysePrefix << error << '\n';
        return ExitFileProblem;
    }
    // The reader's corrections saved with the readings, applied to what the program found.
    result = analysis::applyCorrections(result, studyCorrections(session.marks().studyCorrections));
    StudyTableNames names{input.leadNames, job.filters};
    if (line.isSet("json")) {
        std::ostringstream json;
        writeStudyJson(json, result, names, file);
        // With "-" the JSON goes to `out`. Otherwise it goes to the named file, and a failed write
        // ends the command with that write's code.
        if (jsonPath == "-") out << json.str();
        else if (const int written = writeOutput(jsonPath, QByteArray::fromStdString(json.str()), err); written != ExitOk)
            return written;
    }
    if (line.isSet("csv")) {
        std::ostringstream csv;
        writeStudyCsv(csv, result, names);
        if (const int written = writeOutput(csvPath, QByteArray::fromStdString(csv.str()), err); written != ExitOk)
            return written;
    }
    if (line.isSet("pdf")) {
        // Made only when a PDF is asked for, and kept alive until the PDF is built.
        const GuiSession qt;  // the PDF engine and its fonts
        QByteArray pdf;
        // The report names the file without its directory: "/data/s.dat" gives "s.dat", and a name
        // with no '/' is used whole.
        const std::string name = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
        if (!studyReportPdf(result, names, name, pdf)) {
            err << AnalysePrefix << "the PDF cannot be made\n";
            return ExitFileProblem;
        }
        if (const int written = writeOutput(pdfPath, pdf, err); written != ExitOk) return written;
    }
    // A file that ends before the frames asked for was analysed up to its end, and says so.
    if (endedEarly(*frames, to < 0 ? frames->frameCount() : to)) {
        err << AnalysePrefix << "the recording's file ends after frame " << frames->framesHeld() - 1
            << " (its header states " << frames->frameCount() << " frames): frames " << from << " to "
            << frames->framesHeld() - 1 << " were analysed only\n";
        return ExitEndedEarly;
    }
    return ExitOk;
}

}  // namespace velundia::cli
