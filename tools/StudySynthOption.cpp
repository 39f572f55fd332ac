/*
 * Registers synth's study options and, with --study, checks them, synthesizes a
 * programmed-stimulation study and writes both the study file and a truth JSON file beside it.
 * Each check refuses the first bad value with a usage error before anything is written. Then the
 * truth path is checked, and the study is built in memory and written first, followed by its
 * truths. Without --study the function returns no value, unless a study-only option was given.
 */
#include "tools/StudySynthOption.h"

#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/NumberText.h"
#include "tools/OutputFile.h"
#include "tools/SyntheticStudy.h"

#include <QByteArray>

#include <cstdlib>
#include <ostream>
#include <utility>

namespace velundia::cli {

void addStudyOptions(CommandLine& line) {
    line.add({"study", "KIND",
              "write a programmed-stimulation study instead: s1s2, incremental or baseline, with its truths in "
              "FILE.truth.json"});
    line.add({"rate", "N", "the study's samples a second: 1000 or 2000 (1000)"});
    line.add({"stim-lead", "NAME", "the study's paced lead: HRA d, HRA p, CS 9-10, CS 1-2, RVA d or RVA p (HRA d)"});
    line.add({"noise", "MV", "the study's intracardiac noise, sd in mV (0.02; the surface leads have half)"});
    line.add({"hum", "MV", "the study's 50 Hz hum in mV (0.04)"});
    line.add({"hp-erp", "MS", "the study's His-Purkinje refractory period: no ventricles at an H1H2 this short (none)"});
    line.add({"missed-capture", "STEP", "the study's step (from 1) whose fifth S1 captures no atrium (none)"});
    line.add({"duration", "S",
              "the study's length in seconds: its protocol repeated while another repeat fits, then sinus rhythm "
              "(the protocol once)"});
}

std::optional<int> writeStudyOption(const CommandLine& line, const std::string& path, std::ostream& out,
                                    std::ostream& err) {
    // A study-only option given without --study is a usage error, not silently ignored; the first
    // one set, in this list's order, is reported.
    if (!line.isSet("study")) {
        for (const char* option : {"rate", "stim-lead", "noise", "hum", "hp-erp", "missed-capture", "duration"})
            if (line.isSet(option)) return line.usageError(err, std::string("--") + option + " goes with --study");
        return std::nullopt;
    }
    StudyOptions options;
    const std::string kind = line.value("study");
    if (kind == "s1s2") options.kind = StudyKind::S1S2;
    else if (kind == "incremental") options.kind = StudyKind::Incremental;
    else if (kind == "baseline") options.kind = StudyKind::Baseline;
    else return line.usageError(err, "--study must be s1s2, incremental or baseline");
    // Any value other than exactly 1000 or 2000 is refused, including one that does not parse.
    if (line.isSet("rate") && (!parseNumber(line.value("rate"), options.rate) ||
                               (options.rate != 1000 && options.rate != 2000)))
        return line.usageError(err, "--rate must be 1000 or 2000");
    if (line.isSet("stim-lead")) {
        options.stimLead = line.value("stim-lead");
        if (options.stimLead != "HRA d" && options.stimLead != "HRA p" && options.stimLead != "CS 9-10" &&
            options.stimLead != "CS 1-2" && options.stimLead != "RVA d" && options.stimLead != "RVA p")
            return line.usageError(err, "--stim-lead must be HRA d, HRA p, CS 9-10, CS 1-2, RVA d or RVA p");
    }
    // Each pair holds an option name and a pointer to its field, so both options share one check.
    // text.empty() is needed because strtod on an empty string leaves end at the start, where *end
    // is 0 and would pass. The negated range test also rejects NaN, which strtod can produce,
    // since every comparison with NaN is false.
    for (const auto& [name, value] : {std::pair{"noise", &options.noiseMv}, std::pair{"hum", &options.humMv}}) {
        if (!line.isSet(name)) continue;
        const std::string text = line.value(name);
        char* end = nullptr;
        *value = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != 0 || !(*value >= 0 && *value <= 5))
            return line.usageError(err, std::string("--") + name + " must be 0..5 mV");
    }
    // Negative values are refused, so 0 is the smallest accepted period.
    if (line.isSet("hp-erp") && (!parseNumber(line.value("hp-erp"), options.hisPurkinjeErpMs) ||
                                 options.hisPurkinjeErpMs < 0))
        return line.usageError(err, "--hp-erp must be a whole number of ms");
    if (line.isSet("missed-capture")) {
        if (!parseNumber(line.value("missed-capture"), options.missedCaptureStep) || options.missedCaptureStep < 1)
            return line.usageError(err, "--missed-capture must be a step number from 1");
        // The user counts steps from 1 and the options count from 0, so --missed-capture 3 stores
        // 2.
        --options.missedCaptureStep;
    }
    // The seed is read into the study's own options, so it also reaches the study when --study is
    // given.
    if (line.isSet("seed") && !parseNumber(line.value("seed"), options.seed))
        return line.usageError(err, "--seed must be a whole number 0 or more");
    // The study sets its own length and gains, so these plain-synth options conflict with it and
    // are refused, not ignored.
    if (line.isSet("samples") || line.isSet("gain-text"))
        return line.usageError(err, "--study makes its own length and gains (--duration sets its length)");
    // More channels: the mapping catheter's bipoles after the study's own twelve leads.
    if (line.isSet("channels") && (!parseNumber(line.value("channels"), options.channels) ||
                                   options.channels < StudyLeadsOwn || options.channels > StudyMaxChannels))
        return line.usageError(err, "--channels with --study must be " + std::to_string(StudyLeadsOwn) + ".." +
                                        std::to_string(StudyMaxChannels));
    // At most two hours: the file's frames count stays within what the format holds.
    if (line.isSet("duration") &&
        (!parseNumber(line.value("duration"), options.durationS) || options.durationS < 1 || options.durationS > 7200))
        return line.usageError(err, "--duration must be 1..7200 seconds");
    // The caller has already checked path. Checking the truth file here, before either file is
    // written, means a refused truth file leaves nothing on disk.
    const std::string truthPath = path + ".truth.json";
    if (const std::optional<int> refused = refuseOutput(line, "--out", truthPath, std::string(), err)) return *refused;

    const SyntheticStudy study = synthesizeStudy(options);
    const std::vector<unsigned char> bytes = study.file.bytes();
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    // The study file is written before the truths, so if the truth write fails the study file is
    // already on disk.
    if (const int written = writeOutput(path, data, err); written != ExitOk) return written;
    if (const int written = writeOutput(truthPath, QByteArray::fromStdString(studyTruthJson(study.truth)), err);
        written != ExitOk)
        return written;
    // The frame count is taken from the first channel's samples.
    out << "wrote " << path << ": " << study.file.channels.size() << " channels, "
        << study.file.samples.front().size() << " frames at " << options.rate << "/s, "
        << study.truth.stimulusFrames.size() << " stimuli; truths in " << truthPath << '\n';
    return ExitOk;
}

}  // namespace velundia::cli
