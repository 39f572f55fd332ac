// What velundia-cli's writing commands do with the file they are told to write: never the
// recording (through any link), never a FIFO or a device, an existing recording only with
// --force, and on a failed write the old file stays as it was.
#include "output/OutputFaults.h"
#include "recording/ExportFileBuilder.h"
#include "tests/output/FileSizeLimit.h"
#include "tests/support/FileBytes.h"
#include "tools/Commands.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace velundia::cli {
namespace {

using velundia::testing::bytesOf;
using velundia::testing::put;

class OutputTarget : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string recording = path("study.dat");
    std::string err;

    void SetUp() override {
        const std::vector<unsigned char> b = ExportFileBuilder::standard(3, 200).bytes();
        put(recording, QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // The command line of a writing command with `target` as its output.
    std::vector<std::string> line(const std::string& command, const std::string& target) const {
        if (command == "synth") return {"synth", "--out", target, "--channels", "2", "--samples", "1000"};
        if (command == "render") return {"render", recording, "--out", target};
        if (command == "export") return {"export", recording, "--csv", target};
        return {"print", recording, "--pdf", target};
    }
    int run(std::vector<std::string> args, bool force = false) {
        if (force) args.push_back("--force");
        std::ostringstream out, errors;
        const int exit = runCli(args, out, errors);
        err = errors.str();
        return exit;
    }
    bool oneLine() const { return !err.empty() && err.find('\n') == err.size() - 1; }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot); }
};

const char* const Commands[] = {"synth", "render", "print"};
const char* const AllWritingCommands[] = {"synth", "render", "print", "export"};

std::string targetName(const std::string& command) {
    if (command == "export") return "out.csv";
    return command == "synth" ? "out.dat" : command == "render" ? "out.ppm" : "out.pdf";  // each over 1 KB
}

// A name of `bytes` bytes ending in the command's suffix.
std::string longName(const std::string& command, std::size_t bytes) {
    const std::string suffix = targetName(command).substr(3);
    return std::string(bytes - suffix.size(), 'n') + suffix;
}

TEST_F(OutputTarget, ARecordingIsReplacedOnlyWithForce) {
    const QByteArray original = bytesOf(recording);
    for (const std::string command : Commands) {
        SCOPED_TRACE(command);
        const std::string target = path(targetName(command).c_str());
        put(target, original);  // a copy of the recording under the output's name
        EXPECT_EQ(run(line(command, target)), ExitFileProblem);
        EXPECT_TRUE(oneLine()) << err;
        EXPECT_NE(err.find(target), std::string::npos) << err;
        EXPECT_NE(err.find("--force"), std::string::npos) << err;
        EXPECT_EQ(bytesOf(target), original);

        EXPECT_EQ(run(line(command, target), true), ExitOk) << err;
        EXPECT_NE(bytesOf(target), original);
        // Anything else is replaced without asking, as compilers and converters do.
        put(target, QByteArray("an older output"));
        EXPECT_EQ(run(line(command, target)), ExitOk) << err;
        EXPECT_NE(bytesOf(target), "an older output");
    }
    EXPECT_EQ(bytesOf(recording), original);
}

TEST_F(OutputTarget, TheRecordingThroughAnyLinkIsNeverWritten) {
    const QByteArray original = bytesOf(recording);
    ASSERT_EQ(symlink(recording.c_str(), path("link.png").c_str()), 0);
    ASSERT_EQ(link(recording.c_str(), path("hard.png").c_str()), 0);
    ASSERT_EQ(symlink(recording.c_str(), path("link.pdf").c_str()), 0);
    ASSERT_EQ(link(recording.c_str(), path("hard.pdf").c_str()), 0);
    for (const char* target : {"link.png", "hard.png"})
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(target) + (force ? " --force" : ""));
            EXPECT_EQ(run(line("render", path(target)), force), ExitFileProblem);
            EXPECT_TRUE(oneLine()) << err;
            EXPECT_NE(err.find(path(target) + " is the recording itself (--out)"), std::string::npos) << err;
        }
    for (const char* target : {"link.pdf", "hard.pdf"}) {
        EXPECT_EQ(run(line("print", path(target)), true), ExitFileProblem) << target;
        EXPECT_NE(err.find("is the recording itself (--pdf)"), std::string::npos) << err;
    }
    EXPECT_EQ(bytesOf(recording), original);
}

// Opening a FIFO for writing waits for a reader: the executable must refuse it at once.
TEST_F(OutputTarget, AFifoIsRefusedWithoutWaiting) {
    for (const std::string command : Commands) {
        SCOPED_TRACE(command);
        const std::string fifo = path(("fifo-" + targetName(command)).c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        QStringList arguments;
        for (const std::string& a : line(command, fifo)) arguments << QString::fromStdString(a);
        QProcess process;
        process.start(QString::fromLocal8Bit(VELUNDIA_CLI_PATH), arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "blocked on the FIFO";
            continue;
        }
        const QByteArray errors = process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), ExitFileProblem);
        EXPECT_EQ(errors, QByteArray::fromStdString("velundia-cli: cannot write " + fifo + ": is a FIFO\n"));
        struct stat st {};
        ASSERT_EQ(stat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    EXPECT_EQ(run(line("print", dir.path().toStdString())), ExitFileProblem);
    EXPECT_NE(err.find("is a folder"), std::string::npos) << err;
}

// A write that fails half-way (here: the file-size limit, as a full disk would) leaves the old
// output byte for byte, no temporary file, and one line with the path and the system's reason.
TEST_F(OutputTarget, AFailedWriteLeavesTheOldFile) {
    for (const std::string command : Commands) {
        SCOPED_TRACE(command);
        const std::string target = path(targetName(command).c_str());
        put(target, QByteArray("the old output"));
        int exit = 0;
        {
            const velundia::testing::FileSizeLimit limit(1024);  // every output here is larger
            exit = run(line(command, target));
        }
        EXPECT_EQ(exit, ExitFileProblem);
        EXPECT_EQ(err, "velundia-cli: cannot write " + target + ": " + std::strerror(EFBIG) + "\n");
        EXPECT_EQ(bytesOf(target), "the old output");
        EXPECT_EQ(entries(), (QStringList{QString::fromStdString(targetName(command)), "study.dat"}));
        QFile::remove(QString::fromStdString(target));
    }
}

// Names up to the system's limit of 255 bytes are written like any other (their temporary names
// fit too); a longer one is refused before anything is made.
TEST_F(OutputTarget, LongNamesAreWrittenOrRefusedAsTooLong) {
    const struct {
        std::size_t bytes;
        bool written;
    } cases[] = {{247, true}, {248, true}, {255, true}, {256, false}, {300, false}};
    for (const std::string command : AllWritingCommands)
        for (const auto& c : cases) {
            SCOPED_TRACE(command + " " + std::to_string(c.bytes));
            const std::string name = longName(command, c.bytes);
            const std::string target = dir.path().toStdString() + "/" + name;
            const int exit = run(line(command, target));
            if (c.written) {
                EXPECT_EQ(exit, ExitOk) << err;
                EXPECT_EQ(entries(), (QStringList{QString::fromStdString(name), "study.dat"}));
                QFile::remove(QString::fromStdString(target));
            } else {
                EXPECT_EQ(exit, ExitFileProblem);
                EXPECT_EQ(err, "velundia-cli" + std::string(command == "export" ? " export" : "") + ": cannot write " +
                                   target + ": file name too long\n");
                EXPECT_EQ(entries(), QStringList{"study.dat"});
            }
        }
}

// An output name that is a link is replaced itself, by every command alike: the file it points
// to stays as it was (a recording there needs --force, as it would at the name itself).
TEST_F(OutputTarget, ALinkAtTheOutputIsReplacedNotItsTarget) {
    const QByteArray recordingBytes = bytesOf(recording);
    for (const std::string command : AllWritingCommands)
        for (const bool pointsAtARecording : {false, true}) {
            SCOPED_TRACE(command + (pointsAtARecording ? " to a recording" : " to a file"));
            const std::string elsewhere = path("elsewhere.bin");
            const QByteArray kept = pointsAtARecording ? recordingBytes : QByteArray("keep me");
            put(elsewhere, kept);
            const std::string target = path(targetName(command).c_str());
            ASSERT_EQ(symlink(elsewhere.c_str(), target.c_str()), 0);
            if (pointsAtARecording) {
                EXPECT_EQ(run(line(command, target)), ExitFileProblem);
            }
            EXPECT_EQ(run(line(command, target), true), ExitOk) << err;
            struct stat st {};
            ASSERT_EQ(lstat(target.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(bytesOf(elsewhere), kept);
            QFile::remove(QString::fromStdString(target));
            QFile::remove(QString::fromStdString(elsewhere));
        }
    EXPECT_EQ(bytesOf(recording), recordingBytes);
}

// Every step of the writing fails in turn as the system would fail it: the command ends with the
// system's reason and exit 1, the old output stays byte for byte and no temporary file is left.
TEST_F(OutputTarget, AFailureAtAnyStepOfTheWritingLeavesTheOldFile) {
    const struct {
        OutputCall call;
        int error;
        bool byTheProducer;  // the export's writers write the file themselves
    } faults[] = {{OutputCall::Create, EACCES, false},
                  {OutputCall::Write, ENOSPC, true},
                  {OutputCall::Sync, EIO, false},
                  {OutputCall::Close, EIO, false},
                  {OutputCall::Rename, EXDEV, false}};
    for (const std::string command : AllWritingCommands)
        for (const auto& fault : faults) {
            if (command == "export" && fault.byTheProducer) continue;
            SCOPED_TRACE(command + ": " + std::strerror(fault.error));
            const std::string target = path(targetName(command).c_str());
            put(target, QByteArray("the old output"));
            injectOutputFault(fault.call, 1, fault.error);
            const int exit = run(line(command, target));
            clearOutputFaults();
            EXPECT_EQ(exit, ExitFileProblem);
            EXPECT_NE(err.find("cannot write " + target + ": " + std::strerror(fault.error)), std::string::npos) << err;
            EXPECT_TRUE(oneLine()) << err;
            EXPECT_EQ(bytesOf(target), "the old output");
            EXPECT_EQ(entries(), (QStringList{QString::fromStdString(targetName(command)), "study.dat"}));
            QFile::remove(QString::fromStdString(target));
        }
}

// Output to a full device: what was written only counts when it arrived.
TEST_F(OutputTarget, StandardOutputThatCannotBeWrittenIsAFailure) {
    for (const QStringList& arguments :
         {QStringList{"info", QString::fromStdString(recording), "--json"},
          QStringList{"info", QString::fromStdString(recording)}, QStringList{"--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.setStandardOutputFile("/dev/full");
        process.start(QString::fromLocal8Bit(VELUNDIA_CLI_PATH), arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), ExitFileProblem);
        EXPECT_EQ(process.readAllStandardError(),
                  QByteArray("velundia-cli: cannot write to standard output: ") + std::strerror(ENOSPC) + "\n");
    }
}

// A render writes its picture and nothing to standard output: a full one cannot fail it.
TEST_F(OutputTarget, ARenderIsNotFailedByAFullStandardOutput) {
    const std::string picture = path("trace.png");
    QProcess process;
    process.setStandardOutputFile("/dev/full");
    process.start(QString::fromLocal8Bit(VELUNDIA_CLI_PATH),
                  {"render", QString::fromStdString(recording), "--out", QString::fromStdString(picture)});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), ExitOk) << process.readAllStandardError().toStdString();
    EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull());
}

}  // namespace
}  // namespace velundia::cli
