// The commands that read a recording past its first section (render --overview, print with a
// paper scale, export) under a system error at every open, seek and read in turn: each either
// ends with exit 1, the system's reason on one line and nothing written, or writes exactly what
// a clean run writes. Never an abort, never a strip or page cut short without a word.
#include "recording/ExportFileBuilder.h"
#include "recording/FileFaults.h"
#include "tests/support/FileBytes.h"
#include "tools/Commands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace velundia::cli {
namespace {

using velundia::testing::bytesOf;
using velundia::testing::put;

class ReadFaults : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string recording = path("long.dat");
    std::string err;

    void SetUp() override {
        ExportFileBuilder b = ExportFileBuilder::standard(3, 25000);  // two and a half sections
        for (std::size_t c = 0; c < b.samples.size(); ++c)
            for (std::size_t f = 0; f < b.samples[c].size(); ++f) b.samples[c][f] = int16_t((f * (c + 3)) % 400 - 200);
        const std::vector<unsigned char> bytes = b.bytes();
        put(recording, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    void TearDown() override { clearFileFaults(); }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    int run(const std::vector<std::string>& args) {
        std::ostringstream out, errors;
        const int exit = runCli(args, out, errors);
        err = errors.str();
        return exit;
    }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(ReadFaults, AnErrorAtAnyCallEndsTheCommandOrChangesNothing) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* output;
        bool sameBytes;  // a PDF carries its time of making
    } commands[] = {
        {"render --overview",
         {"render", recording, "--overview", "--strip", "400x60", "--out", path("strip.png")},
         "strip.png",
         true},
        {"print --paper-speed",
         {"print", recording, "--pdf", path("page.pdf"), "--paper-speed", "25"},
         "page.pdf",
         false},
        {"export --csv", {"export", recording, "--csv", path("all.csv")}, "all.csv", true},
    };
    const struct {
        FileCall call;
        int error;
    } faults[] = {{FileCall::Open, EACCES}, {FileCall::Seek, EINVAL}, {FileCall::Read, EIO}};
    for (const auto& command : commands) {
        const std::string output = path(command.output);
        ASSERT_EQ(run(command.args), ExitOk) << command.name << ": " << err;
        const QByteArray clean = bytesOf(output);
        QFile::remove(QString::fromStdString(output));
        for (const auto& fault : faults) {
            int failures = 0;
            for (int nth = 1; nth <= 12; ++nth) {
                SCOPED_TRACE(std::string(command.name) + ": " + std::strerror(fault.error) + " at call " +
                             std::to_string(nth));
                injectFileFault(fault.call, nth, fault.error);
                const int exit = run(command.args);
                clearFileFaults();
                if (exit == ExitOk) {
                    if (command.sameBytes) {
                        EXPECT_EQ(bytesOf(output), clean);
                    }
                    QStringList expected{"long.dat", command.output};
                    expected.sort();
                    EXPECT_EQ(entries(), expected);
                    QFile::remove(QString::fromStdString(output));
                    continue;
                }
                ++failures;
                EXPECT_EQ(exit, ExitFileProblem);
                EXPECT_NE(err.find(std::strerror(fault.error)), std::string::npos) << err;
                EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
                EXPECT_EQ(entries(), QStringList{"long.dat"});
            }
            // Every command reads the file again after its open: the faults reached it.
            EXPECT_GE(failures, 2) << command.name;
        }
    }
}

}  // namespace
}  // namespace velundia::cli
