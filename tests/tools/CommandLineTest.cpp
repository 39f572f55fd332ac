#include "recording/ExportFileBuilder.h"
#include "tools/Commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velundia::cli {
namespace {

struct CliRun {
    int exit;
    std::string out, err;
};

CliRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int exit = runCli(args, out, err);
    return {exit, out.str(), err.str()};
}

// Every subcommand answers --help with its own options and --version with the program's version,
// on standard output, before it looks at anything else on the line.
TEST(CommandLine, HelpAndVersionForEverySubcommand) {
    const struct {
        const char* command;
        const char* option;  // one of its own options, shown in its help
    } cases[] = {{"info", "--json"}, {"synth", "--gain-text TEXT"}, {"render", "--lead-gain C=STEP"}, {"print", "--page A4|Letter"},
                  {"export", "--csv OUT.csv"}, {"analyse", "--his-lead C"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        for (const char* help : {"--help", "-h"}) {
            const CliRun r = run({c.command, help, "--bogus"});
            EXPECT_EQ(r.exit, ExitOk);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out.rfind(std::string("usage: velundia-cli ") + c.command, 0), 0u) << r.out;
            EXPECT_NE(r.out.find(c.option), std::string::npos) << r.out;
        }
        const CliRun v = run({c.command, "--version"});
        EXPECT_EQ(v.exit, ExitOk);
        EXPECT_EQ(v.out, std::string("velundia-cli ") + VELUNDIA_TEST_VERSION + "\n");
    }
    EXPECT_EQ(run({"--version"}).out, std::string("velundia-cli ") + VELUNDIA_TEST_VERSION + "\n");
    EXPECT_EQ(run({"frobnicate"}).exit, ExitUsage);
}

// The top-level usage names every option a user reaches for first, and says how each channel
// option counts its channels; each command's help says it beside the option.
TEST(CommandLine, UsageNamesTheOptionsAndHowChannelsCount) {
    const CliRun top = run({"--help"});
    for (const char* option : {"--filter C=FILTERS", "--readings FILE", "--axis", "--header", "--dicom OUT.dcm",
                               "--dicom-ecg OUT.dcm", "--filter counts from 1",
                               "--shown, --lead-gain, --clip-width, --colour and --overview-lead count from 0",
                               "each also takes a lead name"})
        EXPECT_NE(top.out.find(option), std::string::npos) << option;
    const CliRun render = run({"render", "--help"});
    for (const char* line : {"--filter", "counted from 1: 1 = first in the file", "--shown",
                             "counted from 0 (0 = first in the file) or lead names", "--lead-gain",
                             "channel C (counted from 0, or a lead name)", "--overview-lead", "--readings"})
        EXPECT_NE(render.out.find(line), std::string::npos) << line;
}

// Usage errors from the parser itself: one line naming the option, exit 2.
TEST(CommandLine, ParserErrorsNameTheOption) {
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"render", "x.dat", "--out"}, "--out needs a value"},
        {{"render", "x.dat", "-q"}, "unknown option -q"},
        {{"print", "x.dat", "--pdf", "a.pdf", "--landscape=yes"}, "--landscape"},
        {{"print", "x.dat", "y.dat", "--pdf", "a.pdf"}, "one FILE only"},
        {{"synth", "stray", "--out", "a.dat"}, "unknown argument stray"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.exit, ExitUsage) << c.reason;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

// A file name is bytes: one that is not UTF-8 reaches the reader unchanged.
TEST(CommandLine, FileNamesPassByteForByte) {
    const std::string path = ::testing::TempDir() + "velundia_caf\xE9.dat";
    const std::vector<unsigned char> bytes = ExportFileBuilder::standard(2, 10).bytes();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const CliRun r = run({"info", path, "--json"});
    std::remove(path.c_str());
    EXPECT_EQ(r.exit, ExitOk) << r.err;
    EXPECT_NE(r.out.find("velundia_caf\\u00e9.dat"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace velundia::cli

namespace velundia::cli {
namespace {

[[noreturn]] void failAnAllocation() { throw std::bad_alloc(); }
void insideCodeThatMayNotThrow() noexcept { failAnAllocation(); }

// An allocation failure where nothing may catch it (inside a library's noexcept code, as the
// toolkit's JSON parser under a memory limit) ends the command with exit 1 and a message, never
// an abort, and leaves no temporary output behind.
TEST(OutOfMemory, AnAllocationFailureThatReachesTerminateIsExitOneWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            endOnOutOfMemory();
            insideCodeThatMayNotThrow();
        },
        ::testing::ExitedWithCode(ExitFileProblem), "velundia-cli: out of memory; nothing was written");
}

}  // namespace
}  // namespace velundia::cli
