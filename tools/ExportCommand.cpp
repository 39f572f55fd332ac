#include "interaction/SamplingRate.h"
#include "output/CsvExport.h"
#include "output/EdfExport.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"
#include "tools/Commands.h"
#include "tools/OutputFile.h"

#include <QCommandLineParser>
#include <QStringList>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace velundia::cli {

namespace {

constexpr const char* Prefix = "velundia-cli export: ";

struct ExportOptions {
    std::string file;
    std::string out;
    bool edf = false;
    int64_t from = 0;
    int64_t to = -1;  // -1: the end of the recording
    bool anonymize = false;
    bool raw = false;
    bool force = false;
};

bool frameNumber(const QCommandLineParser& parser, const QString& name, int64_t& value, std::string& error) {
    if (!parser.isSet(name)) return true;
    bool ok = false;
    value = parser.value(name).toLongLong(&ok);
    if (!ok || value < 0) {
        error = "--" + name.toStdString() + " needs a frame number of 0 or more, not '" +
                parser.value(name).toStdString() + "'";
        return false;
    }
    return true;
}

bool parseExportOptions(const std::vector<std::string>& args, ExportOptions& options, std::string& error) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption edf("edf", "EDF+ file to write", "OUT.edf");
    const QCommandLineOption csv("csv", "CSV file to write", "OUT.csv");
    const QCommandLineOption from("from", "first frame", "S");
    const QCommandLineOption to("to", "frame after the last", "E");
    const QCommandLineOption anonymize("anonymize", "nothing of the patient or the study");
    const QCommandLineOption raw("raw", "raw sample integers instead of millivolts (CSV)");
    const QCommandLineOption force(QString::fromLatin1(ForceOption.name), QString::fromLatin1(ForceOption.description));
    parser.addOptions({edf, csv, from, to, anonymize, raw, force});
    QStringList list{QStringLiteral("velundia-cli export")};
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    if (!parser.parse(list)) {
        error = parser.errorText().toStdString();
        return false;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        error = files.isEmpty() ? "no recording given (velundia-cli export FILE --edf OUT.edf | --csv OUT.csv)"
                                : "one recording only, not '" + files.join("' '").toStdString() + "'";
        return false;
    }
    if (parser.isSet(edf) == parser.isSet(csv)) {
        error = "give one of --edf OUT.edf and --csv OUT.csv";
        return false;
    }
    options.file = files.front().toStdString();
    options.edf = parser.isSet(edf);
    options.out = parser.value(options.edf ? edf : csv).toStdString();
    options.anonymize = parser.isSet(anonymize);
    options.raw = parser.isSet(raw);
    options.force = parser.isSet(force);
    if (options.raw && options.edf) {
        error = "--raw is for --csv; EDF+ always holds the raw samples with their scale";
        return false;
    }
    return frameNumber(parser, "from", options.from, error) && frameNumber(parser, "to", options.to, error);
}

}  // namespace

int runExport(const std::vector<std::string>& args, std::ostream& /*out*/, std::ostream& err) {
    ExportOptions options;
    std::string error;
    if (!parseExportOptions(args, options, error)) {
        err << Prefix << error << '\n';
        return ExitUsage;
    }

    // Refused before anything is read or made, as by the other writing commands.
    const OutputCheck check = checkOutputTarget(options.out, options.file, options.force);
    if (!check.writable()) {
        err << Prefix << exportRefusal(options.out, check)
            << (check.target == OutputTarget::HoldsARecording ? "; it is replaced only with --force" : "") << '\n';
        return ExitFileProblem;
    }

    ReadResult read = readExportFile(options.file);
    if (read.outcome == ReadOutcome::CannotOpen) {
        err << Prefix << "cannot open " << options.file << ": " << read.reason << '\n';
        return ExitFileProblem;
    }
    if (!read.accepted()) {
        err << Prefix << options.file << " is refused: " << read.message << '\n';
        return ExitFileProblem;
    }
    for (const std::string& warning : read.file->warnings) err << Prefix << "warning: " << warning << '\n';

    RecordingExport job;
    job.header = read.file->header;
    job.channels = read.file->channels;
    job.anonymize = options.anonymize;
    // The rate as the program gives it right after opening the file.
    const auto recording = std::make_unique<Recording>();
    LeadSettings leads;
    installExportFile(std::move(*read.file), *recording, leads);
    const SamplingRate rate = recordingSamplingRate(recording->channelTable, leads, recording->channelCount);
    job.milliRate = rate.milliPerSecond;
    job.rateAssumed = rate.assumed();

    std::unique_ptr<ExportFileFrames> frames = ExportFileFrames::open(options.file, job.header, error);
    if (!frames) {
        err << Prefix << error << '\n';
        return ExitFileProblem;
    }
    job.from = options.from;
    job.to = options.to < 0 ? frames->frameCount() : options.to;
    if (!exportStretch(frames->frameCount(), job.from, job.to, error)) {
        err << Prefix << error << '\n';
        return ExitUsage;
    }

    const bool written = writeExportFile(
        options.out, options.file, options.force,
        [&](const std::string& temporary, std::string& why) {
            return options.edf ? writeEdf(*frames, job, temporary, {}, why)
                               : writeCsv(*frames, job, options.raw, temporary, {}, why);
        },
        error);
    if (!written) {
        err << Prefix << error << '\n';
        return ExitFileProblem;
    }
    return ExitOk;
}

}  // namespace velundia::cli
