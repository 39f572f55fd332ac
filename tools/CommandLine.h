#pragma once

#include <QCommandLineParser>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velundia::cli {

// "velundia-cli VERSION", the answer to --version.
std::string versionLine();

// One option of a subcommand: its name without the dashes, the name of its value (none for a
// flag) and the line --help shows.
struct OptionSpec {
    const char* name;
    const char* valueName;  // nullptr: a flag
    const char* description;
};

// A subcommand's command line, read by QCommandLineParser from a table of options: at most one
// positional argument (the recording), --help and --version. Usage errors are one line on
// stderr with the subcommand's synopsis and exit code ExitUsage.
class CommandLine {
public:
    // fileName: the positional argument's name in the help, or nullptr when there is none.
    CommandLine(const char* command, const char* synopsis, const char* fileName);

    void add(const OptionSpec& option);

    // Reads args (those after the subcommand's name). Returns the exit code when the command is
    // done: --help or --version (written to out, ExitOk) or a usage error (written to err).
    std::optional<int> parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // After a successful parse: the values as given, byte for byte.
    bool isSet(const char* name) const;
    std::vector<std::string> values(const char* name) const;  // every occurrence, in order
    std::string value(const char* name) const;                 // the last one; empty when not given
    const std::string& file() const { return file_; }

    // Writes "velundia-cli COMMAND: REASON; usage: ..." and returns ExitUsage.
    int usageError(std::ostream& err, const std::string& reason) const;

private:
    std::string helpText() const;

    std::string command_;
    std::string synopsis_;
    bool takesFile_;
    std::vector<OptionSpec> options_;
    QCommandLineParser parser_;
    std::string file_;
};

}  // namespace velundia::cli
