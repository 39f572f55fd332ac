#include "formats/ForeignFormats.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"

#include <exception>
#include <ostream>

namespace velundia::cli {

namespace {

constexpr const char* Usage =
    "usage: velundia-cli info FILE [--json] [--section-start S]\n"
    "       velundia-cli synth --out FILE [--channels N] [--samples N] [--seed N] [--gain-text TEXT] [--force]\n"
    "       velundia-cli render FILE --out PICTURE [view options] [--force]\n"
    "       velundia-cli print FILE --pdf OUT.pdf [view options] [--twelve] [--no-names] [--page A4|Letter] "
    "[--landscape] [--paper-speed MM_PER_S] [--paper-gain MM_PER_MV] [--force]\n"
    "       velundia-cli export FILE --edf OUT.edf | --csv OUT.csv [--from S] [--to E] [--anonymize] [--raw] [--force]\n"
    "       velundia-cli COMMAND --help | --version\n";

struct Subcommand {
    const char* name;
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

constexpr Subcommand Subcommands[] = {
    {"info", runInfo},
    {"synth", runSynth},
    {"render", runRender},
    {"print", runPrint},
    {"export", runExport},
};

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    openForeignFormats();  // every command reads EDF, BDF and DICOM waveform files too
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << Usage;
        return ExitOk;
    }
    if (!args.empty() && (args[0] == "--version" || args[0] == "-v")) {
        out << versionLine() << '\n';
        return ExitOk;
    }
    if (!args.empty()) {
        for (const Subcommand& sub : Subcommands) {
            if (args[0] != sub.name) continue;
            // A failure deep in a reader or a page ends the command with its message, never
            // with an abort: nothing has been written by then.
            try {
                return sub.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
            } catch (const std::exception& e) {
                err << "velundia-cli " << sub.name << ": " << e.what() << '\n';
                return ExitFileProblem;
            }
        }
    }
    err << Usage;
    return ExitUsage;
}

}  // namespace velundia::cli
