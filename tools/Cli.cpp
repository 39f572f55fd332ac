/*
 * Dispatches the velundia-cli command line to one of six subcommands by its first argument, and
 * answers --help and --version itself. runCli calls openForeignFormats first, finds the name in a
 * fixed table and passes the remaining arguments on. An allocation failure or other std::exception
 * thrown by the subcommand becomes one stderr line and ExitFileProblem. endOnOutOfMemory chains a
 * terminate handler that does the same for a bad_alloc reaching std::terminate: it removes the
 * live output temporaries and exits. Any other failure goes on to the previous handler.
 */
#include "formats/ForeignFormats.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"

#include "output/SafeOutput.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <ostream>

namespace velundia::cli {

namespace {

// Printed on stdout, with ExitOk, for --help or -h. It is printed on stderr, with ExitUsage, when
// no subcommand name matches.
constexpr const char* Usage =
    "usage: velundia-cli info FILE [--json] [--section-start S]\n"
    "       velundia-cli synth --out FILE [--channels N] [--samples N] [--seed N] [--gain-text TEXT] [--force]\n"
    "       velundia-cli render FILE --out PICTURE [view options] [--axis] [--filter C=FILTERS ...] "
    "[--readings FILE] [--force]\n"
    "       velundia-cli print FILE --pdf OUT.pdf [view options] [--axis] [--header] [--twelve] [--no-names] "
    "[--page A4|Letter] [--landscape] [--paper-speed MM_PER_S] [--paper-gain MM_PER_MV] [--filter C=FILTERS ...] "
    "[--readings FILE] [--anonymize] [--force]\n"
    "       velundia-cli export FILE --edf OUT.edf | --csv OUT.csv | --dicom OUT.dcm | --dicom-ecg OUT.dcm "
    "[--from S] [--to E] [--anonymize [--keep-texts]] [--raw] [--filter C=FILTERS ...] [--readings FILE] [--force]\n"
    "       velundia-cli analyse FILE [--his-lead C] [--stim-lead C] [--from S] [--to E] [--filter C=FILTERS ...] "
    "[--json OUT|-] [--csv OUT] [--pdf OUT] [--force]\n"
    "       velundia-cli COMMAND --help | --version\n"
    "Channels: --filter counts from 1 (1 = first in the file); --shown, --lead-gain, --clip-width, --colour and "
    "--overview-lead count from 0; each also takes a lead name.\n";

struct Subcommand {
    const char* name;
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

// Looked up by exact match against args[0]. A name not listed here falls through to the usage
// text.
constexpr Subcommand Subcommands[] = {
    {"info", runInfo},
    {"synth", runSynth},
    {"render", runRender},
    {"print", runPrint},
    {"export", runExport},
    {"analyse", runAnalyse},
};

}  // namespace

namespace {

// The handler std::set_terminate returned in endOnOutOfMemory; null until that call, or when none
// was installed.
std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void terminateOnOutOfMemory() {
    bool outOfMemory = false;
    try {
        // Rethrowing is the only way to learn the current exception's type. With no current
        // exception nothing is thrown and outOfMemory stays false.
        if (const std::exception_ptr failure = std::current_exception()) std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (...) {
    }
    if (outOfMemory) {
        // Temporaries go first, so a half-written output does not stay behind. Then ::write to fd
        // 2 and ::_exit bypass the C++ streams and the exit handlers.
        removeLiveOutputTemporaries();
        static const char line[] = "velundia-cli: out of memory; nothing was written\n";
        // sizeof line - 1 leaves out the terminating NUL; the byte count written is not checked.
        [[maybe_unused]] const ssize_t n = ::write(2, line, sizeof line - 1);
        ::_exit(ExitFileProblem);
    }
    // Failures other than bad_alloc reach the earlier handler. std::abort ends the process if that
    // handler returns or there is none.
    if (previousTerminate) previousTerminate();
    std::abort();
}

}  // namespace

// Keeps the handler that was installed before, so terminateOnOutOfMemory can pass other failures
// on to it.
void endOnOutOfMemory() { previousTerminate = std::set_terminate(terminateOnOutOfMemory); }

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
                // The subcommand gets a copy of the arguments without its name. Exceptions not
                // derived from std::exception are not caught here.
                return sub.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
            } catch (const std::bad_alloc&) {
                err << "velundia-cli " << sub.name << ": out of memory; nothing was written\n";
                return ExitFileProblem;
            } catch (const std::exception& e) {
                err << "velundia-cli " << sub.name << ": " << e.what() << '\n';
                return ExitFileProblem;
            }
        }
    }
    // Reached for an empty argument list and for an unknown first argument.
    err << Usage;
    return ExitUsage;
}

}  // namespace velundia::cli
