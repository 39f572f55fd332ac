/*
 * Implements the export subcommand. It reads the options, then refuses an unwritable output and an
 * unusable recording before anything is read into a session or written. A ViewSession is built
 * over the read file, so the rate, job and annotations come out as in the window's export. EDF+,
 * CSV or DICOM is then written from a frame source that applies any --filter. Option and stretch
 * mistakes end with ExitUsage, unusable inputs and failed writes with ExitFileProblem. A written
 * file holding fewer frames than asked, because the recording ends early, gives ExitEndedEarly.
 */
#include "filter/FilteredFrames.h"
#include "interaction/SamplingRate.h"
#include "output/CsvExport.h"
#include "output/DicomExport.h"
#include "output/EdfExport.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileCheck.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"
#include "session/ViewSession.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/FileProblems.h"
#include "tools/FilterOption.h"
#include "tools/NumberText.h"
#include "tools/OutputFile.h"
#include "tools/ReadingsOption.h"
#include "tools/StudyMarksOption.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velundia::cli {

namespace {

constexpr const char* ExportPrefix = "velundia-cli export: ";

enum class ExportFormat { Edf, Csv, DicomEp, DicomEcg };

// Filled by readExportOptions. format keeps its Csv default only until the single given format
// option sets it.
struct ExportOptions {
    std::string file;
    std::string out;
    ExportFormat format = ExportFormat::Csv;
    int64_t from = 0;
    // Replaced by the frame count in runExport, so the export runs to the last frame.
    int64_t to = -1;  // -1: the end of the recording
    bool anonymize = false;
    bool keepTexts = false;
    bool raw = false;
    bool force = false;
};

constexpr const char* ExportUsage =
    "usage: velundia-cli export FILE --edf OUT.edf | --csv OUT.csv | --dicom OUT.dcm | --dicom-ecg OUT.dcm [--from S] "
    "[--to E] [--anonymize [--keep-texts]] [--raw] [--filter C=FILTERS ...] [--readings FILE] [--study-marks] "
    "[--force]";

// Leaves value untouched when the option is absent, so the defaults 0 and -1 stand. A non-number
// or a negative value, e.g. "--from -3", is refused.
bool frameNumber(const CommandLine& line, const char* name, int64_t& value, std::string& error) {
    if (!line.isSet(name)) return true;
    const std::string text = line.value(name);
    if (parseNumber(text, value) && value >= 0) return true;
    error = std::string("--") + name + " needs a frame number of 0 or more, not '" + text + "'";
    return false;
}

// The options of `export`, read from a parsed command line; false with a one-line reason.
bool readExportOptions(const CommandLine& line, ExportOptions& options, std::string& error) {
    const std::pair<const char*, ExportFormat> formats[] = {{"edf", ExportFormat::Edf},
                                                            {"csv", ExportFormat::Csv},
                                                            {"dicom", ExportFormat::DicomEp},
                                                            {"dicom-ecg", ExportFormat::DicomEcg}};
    // Every given format option overwrites format and out, but any count other than one is
    // refused. So "--edf a --csv b" gives 2 and an error, and so does none at all.
    int given = 0;
    for (const auto& [name, format] : formats) {
        if (!line.isSet(name)) continue;
        ++given;
        options.format = format;
        options.out = line.value(name);
    }
    if (given != 1) {
        error = "give one of --edf OUT.edf, --csv OUT.csv, --dicom OUT.dcm and --dicom-ecg OUT.dcm";
        return false;
    }
    options.file = line.file();
    options.anonymize = line.isSet("anonymize");
    options.keepTexts = line.isSet("keep-texts");
    // --keep-texts without --anonymize is refused rather than ignored.
    if (options.keepTexts && !options.anonymize) {
        error = "--keep-texts is for --anonymize: an export that is not anonymized keeps every text";
        return false;
    }
    options.raw = line.isSet("raw");
    options.force = line.isSet(ForceOption.name);
    // --raw is refused for EDF+ and DICOM outputs.
    if (options.raw && options.format != ExportFormat::Csv) {
        error = "--raw is for --csv; EDF+ and DICOM always hold the raw samples with their scale";
        return false;
    }
    // --dicom-ecg is refused with --to; a --from alone is allowed.
    if (options.format == ExportFormat::DicomEcg && line.isSet("to")) {
        error = "--dicom-ecg takes ten seconds from --from; --to is for the other formats";
        return false;
    }
    // The && stops at the first bad number, so a wrong --from is reported before --to is read.
    return frameNumber(line, "from", options.from, error) && frameNumber(line, "to", options.to, error);
}

}  // namespace

int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("export", ExportUsage, "FILE");
    line.add({"edf", "OUT.edf", "the EDF+ file to write"});
    line.add({"csv", "OUT.csv", "the CSV file to write"});
    line.add({"dicom", "OUT.dcm", "the DICOM EP study to write (OUT-001.dcm ... when it needs several objects)"});
    line.add({"dicom-ecg", "OUT.dcm", "ten seconds of the twelve leads as a DICOM 12-lead ECG"});
    line.add({"from", "S", "first frame (0)"});
    line.add({"to", "E", "the frame after the last (the end of the recording)"});
    line.add(
        {"anonymize", nullptr, "nothing of the patient or the study, nor the texts typed for markers and intervals"});
    line.add({"keep-texts", nullptr, "with --anonymize: keep the typed marker and interval texts (check them first)"});
    line.add({"raw", nullptr, "raw sample integers instead of millivolts (CSV)"});
    addFilterOption(line);
    addReadingsOption(line);
    addStudyMarksOption(line);
    line.add(ForceOption);
    // Help, version and parser errors end the command here with their own exit code.
    if (const std::optional<int> done = line.parse(args, out, err)) return *done;
    ExportOptions options;
    std::string error;
    if (!readExportOptions(line, options, error)) return line.usageError(err, error);
    // Checked after readExportOptions, since it needs the chosen format.
    if (line.isSet("study-marks") && options.format == ExportFormat::Csv)
        return line.usageError(err, "--study-marks is for --edf, --dicom and --dicom-ecg; a CSV holds no annotations");

    // Refused before anything is read or made, as by the other writing commands.
    const OutputCheck check = checkOutputTarget(options.out, options.file, options.force);
    // Only a target holding a recording gets the --force hint appended.
    if (!check.writable()) {
        err << ExportPrefix << exportRefusal(options.out, check)
            << (check.target == OutputTarget::HoldsARecording ? "; it is replaced only with --force" : "") << '\n';
        return ExitFileProblem;
    }

    // The same three refusals as readRecording, but with the export prefix; the reader's warnings
    // are printed only on this path.
    ReadResult read = readExportFile(options.file);
    if (read.outcome == ReadOutcome::CannotOpen) {
        err << ExportPrefix << "cannot open " << options.file << ": " << read.reason << '\n';
        return ExitFileProblem;
    }
    if (!read.accepted()) {
        err << ExportPrefix << options.file << " is refused: " << read.message << '\n';
        return ExitFileProblem;
    }
    if (!readsAsExportHeader(read.file->header)) {
        err << ExportPrefix << options.file << " is refused: " << NotAnExportFileMessage << '\n';
        return ExitFileProblem;
    }
    for (const std::string& warning : read.file->warnings) err << ExportPrefix << "warning: " << warning << '\n';
    reportLeftOut(options.file, read.identity, err);

    // The file's own header and channels; the rate as the program gives it right after opening
    // the file (every channel shown), through the same session and job as the window's export.
    const ExportHeader header = read.file->header;
    // Copied before read is moved into the session below, after which read->file is no longer
    // used.
    const std::vector<ChannelRecord> channels = read.file->channels;
    ViewSession session;
    ViewControls controls;
    session.install(std::move(read), options.file, controls);
    session.loadForeignMarks();
    // Annotations are the completed measurements, of which the command line has none, and the
    // markers and kept intervals of --readings.
    if (const auto refused = readReadingsOption(line, session, err)) return *refused;
    // The job takes the session's current rate and the anonymize and keep-texts choices. Its fifth
    // argument is true for every format but CSV.
    RecordingExport job = session.exportJob(header, channels, session.samplingRate(), options.anonymize,
                                            options.format != ExportFormat::Csv, options.keepTexts);

    DisplayFilters& filters = session.filters();
    // Filters are read after the job is made. shownFrames then records them into job.filters.
    if (const auto wrong = readFilterOptions(line, session.recording(), session.leads(), filters, err)) return *wrong;
    // The file is opened a second time, for its frames, with the job's header and the session's
    // identity; a failure fills error.
    std::unique_ptr<ExportFileFrames> recorded =
        ExportFileFrames::open(options.file, job.header, error, session.identity());
    if (!recorded) {
        err << ExportPrefix << error << '\n';
        return ExitFileProblem;
    }
    // frames refers to recorded, so recorded must outlive it; both are locals of this function.
    const auto frames = shownFrames(*recorded, filters, session.filterRate(), job);
    if (const auto failed = addStudyMarks(line, session, channels, *frames, job, err)) return *failed;
    job.from = options.from;
    // With no --to, e.g. 5000 frames, job.to becomes 5000. exportStretch reports a stretch it
    // refuses as a usage error.
    job.to = options.to < 0 ? frames->frameCount() : options.to;
    if (!exportStretch(frames->frameCount(), job.from, job.to, error)) {
        err << ExportPrefix << error << '\n';
        return ExitUsage;
    }
    // A stretch the file does not hold at all is refused before anything is written.
    int64_t heldTo = job.to;
    // heldTo is a copy, so anything heldStretch writes to it leaves job.to as asked. endedEarly
    // compares against job.to later.
    if (!heldStretch(*frames, job.from, heldTo, error)) {
        err << ExportPrefix << error << '\n';
        return ExitFileProblem;
    }

    bool written = false;
    bool cut = false;
    // The DICOM writers take the output path and --force themselves. They print their notes on
    // stdout and report an early end through dicom.endedEarly.
    if (options.format == ExportFormat::DicomEp || options.format == ExportFormat::DicomEcg) {
        DicomWritten dicom;
        written = options.format == ExportFormat::DicomEp
                      ? writeDicomEpSeries(*frames, job, options.out, options.file, options.force, 0, {}, dicom, error)
                      : writeDicomEcg(*frames, job, options.out, options.file, options.force, dicom, error);
        for (const std::string& note : dicom.notes) out << ExportPrefix << note << '\n';
        cut = dicom.endedEarly;
    } else {
        // EDF+ and CSV go through writeExportFile. The callback writes to the temporary path it is
        // given and fills why on failure.
        written = writeExportFile(
            options.out, options.file, options.force,
            [&](const std::string& temporary, std::string& why) {
                return options.format == ExportFormat::Edf ? writeEdf(*frames, job, temporary, {}, why)
                                                           : writeCsv(*frames, job, options.raw, temporary, {}, why);
            },
            error);
        // For EDF+ and CSV the early end is judged from the frames against job.to.
        cut = endedEarly(*frames, job.to);
    }
    if (!written) {
        err << ExportPrefix << error << '\n';
        return ExitFileProblem;
    }
    // A file cut short: the output holds what it has (and says so itself).
    if (cut) {
        // Reached only after a successful write: the cut-short output is kept and the exit code
        // says so.
        err << ExportPrefix << endedEarlyText(*frames, job.from) << '\n';
        return ExitEndedEarly;
    }
    return ExitOk;
}

}  // namespace velundia::cli
