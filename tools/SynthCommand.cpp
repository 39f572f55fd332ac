// velundia-cli synth: writes a synthetic export file, and only the file named by --out.
#include "recording/Constants.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/NumberText.h"
#include "tools/OutputFile.h"
#include "tools/StudySynthOption.h"
#include "tools/SyntheticRecording.h"

#include <QByteArray>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velundia::cli {

namespace {

// Shown by CommandLine when the arguments are wrong or help is asked for.
constexpr const char* SynthUsage =
    "usage: velundia-cli synth --out FILE [--channels N] [--samples N] [--seed N] [--gain-text TEXT] "
    "[--study s1s2|incremental|baseline [--rate N] [--stim-lead NAME] [--duration S] [study options]] [--force]";

}  // namespace

int runSynth(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("synth", SynthUsage, nullptr);
    line.add({"out", "FILE", "the export file to write"});
    // Here --channels is checked against 1..MaxChannels even with --study; writeStudyOption checks
    // it again against the study's own range.
    line.add({"channels", "N", "channels, 1..80 (16; a study: 12..80, 12)"});
    line.add({"samples", "N", "samples per channel (10000)"});
    line.add({"seed", "N", "seed of the random parts; the same seed gives the same bytes (1)"});
    line.add({"gain-text", "TEXT", "gain text of the surface leads, at most 6 characters (1mv)"});
    addStudyOptions(line);
    line.add(ForceOption);
    // A returned value ends the command with that exit code before any option value is checked.
    if (const std::optional<int> done = line.parse(args, out, err)) return *done;

    SynthOptions options;
    const std::string path = line.value("out");
    if (line.isSet("channels") && (!parseNumber(line.value("channels"), options.channels) || options.channels < 1 ||
                                   options.channels > MaxChannels))
        return line.usageError(err, "--channels must be 1.." + std::to_string(MaxChannels));
    // Zero samples are accepted, which gives a file with channels but no frames.
    if (line.isSet("samples") && (!parseNumber(line.value("samples"), options.samples) || options.samples < 0 ||
                                  options.samples > SynthMaxSamples))
        return line.usageError(err, "--samples must be 0.." + std::to_string(SynthMaxSamples));
    if (line.isSet("seed") && !parseNumber(line.value("seed"), options.seed))
        return line.usageError(err, "--seed must be a whole number 0 or more");
    if (line.isSet("gain-text")) {
        options.gainText = line.value("gain-text");
        if (options.gainText.size() > 6) return line.usageError(err, "--gain-text holds at most 6 characters");
    }
    // Option values are checked before the missing --out, so a bad value is reported first.
    if (!line.isSet("out")) return line.usageError(err, "--out FILE missing");
    if (path.empty()) return line.usageError(err, "--out needs a file name");

    // The output is checked before the study branch, so both plain and study output pass this
    // check.
    if (const std::optional<int> refused = refuseOutput(line, "--out", path, std::string(), err)) return *refused;
    // With --study the study branch writes its files and returns; the plain recording below is
    // made only without --study.
    if (const std::optional<int> study = writeStudyOption(line, path, out, err)) return *study;

    // The whole file is built in memory and written in one call, so a failed write reports its
    // code and no summary is printed.
    const std::vector<unsigned char> bytes = synthesizeRecording(options).bytes();
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    if (const int written = writeOutput(path, data, err); written != ExitOk) return written;
    out << "wrote " << path << ": " << options.channels << " channels, " << options.samples << " samples, "
        << bytes.size() << " bytes\n";
    return ExitOk;
}

}  // namespace velundia::cli
