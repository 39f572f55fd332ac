#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velundia::cli {

// Exit codes of velundia-cli.
constexpr int ExitOk = 0;
constexpr int ExitFileProblem = 1;  // cannot be opened or refused; one line on stderr says why
constexpr int ExitUsage = 2;        // wrong options; one line on stderr says which
// export only: the file was written, but the recording's file ends before the frames asked for,
// so it holds fewer; one line on stderr says where the file ended.
constexpr int ExitEndedEarly = 3;

// Each subcommand takes the arguments after its name.
int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runSynth(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runPrint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runAnalyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Dispatch on argv[1]; also what the tests call. An allocation failure a command throws ends it
// with ExitFileProblem and "out of memory".
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// For main: an allocation failure that reaches std::terminate (thrown where nothing may catch
// it, e.g. inside a library's noexcept code) removes the live temporary outputs and ends the
// process with ExitFileProblem and one line on stderr, instead of an abort. Other failures
// that reach std::terminate abort as before.
void endOnOutOfMemory();

}  // namespace velundia::cli
