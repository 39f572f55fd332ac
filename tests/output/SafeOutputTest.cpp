#include "output/SafeOutput.h"
#include "recording/ExportFileBuilder.h"
#include "tests/output/FileSizeLimit.h"
#include "tests/support/FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velundia {
namespace {

using velundia::testing::bytesOf;
using velundia::testing::put;

class SafeOutput : public ::testing::Test {
protected:
    QTemporaryDir dir;

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    static QByteArray recording(std::size_t keep = 0) {
        const std::vector<unsigned char> b = ExportFileBuilder::standard(3, 50).bytes();
        QByteArray bytes(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
        return keep == 0 ? bytes : bytes.left(qsizetype(keep));
    }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// What may be written, decided without opening the target: a FIFO is never opened (that would
// block), the recording is found through any link, and an existing recording is kept unless
// the caller asks to replace it.
TEST_F(SafeOutput, ChecksTheTargetBeforeAnythingIsMade) {
    const std::string rec = path("study.dat");
    put(rec, recording());
    put(path("old.png"), QByteArray("\x89PNG\r\n", 6));
    put(path("cut.dat"), recording(304 + 2 * 64));  // the header and part of the channel table
    QByteArray lookalike(400, 'x');  // the reader takes "12ab" at the channel count as 12 channels
    lookalike.replace(256, 4, "12ab");
    put(path("lookalike.bin"), lookalike);
    ASSERT_EQ(symlink(rec.c_str(), path("link.pdf").c_str()), 0);
    ASSERT_EQ(link(rec.c_str(), path("hard.pdf").c_str()), 0);
    ASSERT_EQ(mkfifo(path("fifo.pdf").c_str(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    const struct Case {
        std::string target;
        OutputTarget asked, forced;  // without and with replaceRecording
    } cases[] = {
        {path("new.png"), OutputTarget::Writable, OutputTarget::Writable},
        {path("old.png"), OutputTarget::Writable, OutputTarget::Writable},
        {path("lookalike.bin"), OutputTarget::Writable, OutputTarget::Writable},
        {path("no/such/folder/x.png"), OutputTarget::Writable, OutputTarget::Writable},  // the write says why
        {path("cut.dat"), OutputTarget::HoldsARecording, OutputTarget::Writable},
        {rec, OutputTarget::IsTheRecording, OutputTarget::IsTheRecording},
        {path("link.pdf"), OutputTarget::IsTheRecording, OutputTarget::IsTheRecording},
        {path("hard.pdf"), OutputTarget::IsTheRecording, OutputTarget::IsTheRecording},
        {path("fifo.pdf"), OutputTarget::NotARegularFile, OutputTarget::NotARegularFile},
        {path("folder"), OutputTarget::NotARegularFile, OutputTarget::NotARegularFile},
        {"/dev/null", OutputTarget::NotARegularFile, OutputTarget::NotARegularFile},
        {dir.path().toStdString() + "/caf\xE9.png", OutputTarget::NameNotEncodable, OutputTarget::NameNotEncodable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const OutputCheck asked = checkOutputTarget(c.target, rec, false);
        EXPECT_EQ(asked.target, c.asked);
        EXPECT_EQ(asked.reason.empty(), asked.writable()) << asked.reason;
        EXPECT_EQ(checkOutputTarget(c.target, rec, true).target, c.forced);
    }
    // Another recording than the source is kept too; without a source nothing is "itself".
    EXPECT_EQ(checkOutputTarget(rec, path("other.dat"), false).target, OutputTarget::HoldsARecording);
    EXPECT_EQ(checkOutputTarget(path("fifo.pdf"), "", false).reason, "is a FIFO");
    EXPECT_EQ(bytesOf(rec), recording());
}

// The target is replaced by a rename: a reader of the old file keeps reading the old bytes, and
// nothing else is left in the folder.
TEST_F(SafeOutput, ReplacesTheTargetWhole) {
    const std::string target = path("page.pdf");
    put(target, QByteArray("old page"));
    const int oldFile = open(target.c_str(), O_RDONLY);
    ASSERT_GE(oldFile, 0);
    std::string reason;
    ASSERT_TRUE(writeOutputFile(target, QByteArray("new page, longer"), reason)) << reason;
    EXPECT_EQ(bytesOf(target), "new page, longer");
    char old[16] = {};
    EXPECT_EQ(read(oldFile, old, sizeof old), 8);
    EXPECT_STREQ(old, "old page");
    close(oldFile);

    ASSERT_TRUE(writeOutputFile(path("made.png"), [](QIODevice& d) { return d.write("made", 4) == 4; }, reason));
    EXPECT_EQ(bytesOf(path("made.png")), "made");
    EXPECT_EQ(entries(), (QStringList{"made.png", "page.pdf"}));
}

// A failed output leaves the old target byte for byte, no temporary file, and names the system's reason.
TEST_F(SafeOutput, AFailureLeavesTheOldTarget) {
    const std::string target = path("picture.png");
    const QByteArray old("the old picture");
    put(target, old);
    const QByteArray big(256 * 1024, 'p');
    std::string reason;

    EXPECT_FALSE(writeOutputFile(target, [](QIODevice& d) { return d.write("half", 4) < 0; }, reason));
    EXPECT_EQ(reason, "the output could not be made");
    EXPECT_EQ(bytesOf(target), old);

    {
        const testing::FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(writeOutputFile(target, big, reason));
    }
    EXPECT_EQ(reason, std::strerror(EFBIG));
    EXPECT_EQ(bytesOf(target), old);
    EXPECT_EQ(entries(), QStringList{"picture.png"});

    EXPECT_FALSE(writeOutputFile(path("no/such/folder/x.png"), big, reason));
    EXPECT_FALSE(reason.empty());
    // A FIFO (or a device) is never replaced, whoever calls without checking first.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(writeOutputFile(path("fifo"), big, reason));
    EXPECT_EQ(reason, "is a FIFO");
    struct stat fifo {};
    ASSERT_EQ(stat(path("fifo").c_str(), &fifo), 0);
    EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
    EXPECT_EQ(entries(), (QStringList{"fifo", "picture.png"}));
}

// An output a library writes by name (EDFlib) goes the same way: a new file in the target's
// folder, renamed over the target when produced, removed when the producer gives up.
TEST_F(SafeOutput, AProducedFileReplacesTheTargetOnlyWhenComplete) {
    const std::string target = path("study.edf");
    put(target, QByteArray("old export"));
    const int oldFile = open(target.c_str(), O_RDONLY);
    ASSERT_GE(oldFile, 0);
    std::string made, reason;
    const OutputProducer produce = [&made](const std::string& temporary, std::string&) {
        made = temporary;
        put(temporary, QByteArray("new export, longer"));
        return true;
    };
    ASSERT_TRUE(writeOutputFile(target, produce, reason)) << reason;
    EXPECT_EQ(QFileInfo(QString::fromStdString(made)).absolutePath(), dir.path());
    EXPECT_EQ(bytesOf(target), "new export, longer");
    char old[16] = {};
    EXPECT_EQ(read(oldFile, old, sizeof old), 10);
    EXPECT_STREQ(old, "old export");
    close(oldFile);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);  // as any new file, not QTemporaryFile's 0600

    // A producer that gives up half-way: its reason names the target, not the temporary file.
    const OutputProducer giveUp = [](const std::string& temporary, std::string& why) {
        put(temporary, QByteArray("half"));
        why = "cannot write " + temporary + ": cancelled";
        return false;
    };
    EXPECT_FALSE(writeOutputFile(target, giveUp, reason));
    EXPECT_EQ(reason, "cannot write " + target + ": cancelled");
    EXPECT_EQ(bytesOf(target), "new export, longer");
    EXPECT_EQ(entries(), QStringList{"study.edf"});

    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(writeOutputFile(path("fifo"), produce, reason));
    EXPECT_EQ(reason, "is a FIFO");
    EXPECT_FALSE(writeOutputFile(path("no/such/folder/x.edf"), produce, reason));
    EXPECT_NE(reason.find("does not exist"), std::string::npos) << reason;
    EXPECT_EQ(entries(), (QStringList{"fifo", "study.edf"}));
}

// The temporary file is hidden, says what it is, and its name fits the system's limit whatever
// the target's name, so that a name of 255 bytes is written like a short one.
TEST_F(SafeOutput, TemporaryNamesAlwaysFitAndAreMarked) {
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{200}, std::size_t{248}, std::size_t{255}}) {
        SCOPED_TRACE(bytes);
        // Two-byte characters at the cut: the shortened name stays valid UTF-8.
        std::string name(bytes % 2, 'x');
        while (name.size() < bytes) name += "\xC3\xA9";
        const std::string target = dir.path().toStdString() + "/" + name;
        std::string temporaryName, reason;
        const OutputProducer produce = [&](const std::string& temporary, std::string&) {
            temporaryName = temporary.substr(temporary.find_last_of('/') + 1);
            put(temporary, QByteArray("made"));
            return true;
        };
        ASSERT_TRUE(writeOutputFile(target, produce, reason)) << reason;
        EXPECT_LE(temporaryName.size(), 255u);
        EXPECT_EQ(temporaryName.front(), '.');
        EXPECT_EQ(temporaryName.substr(temporaryName.size() - 17), ".velundia-partial");
        EXPECT_TRUE(QString::fromUtf8(temporaryName.c_str()).toUtf8().toStdString() == temporaryName);
        EXPECT_EQ(bytesOf(target), "made");
        QFile::remove(QFile::decodeName(target.c_str()));
    }
    std::string reason;
    const std::string tooLong = path(std::string(256, 'n').c_str());
    EXPECT_EQ(checkOutputTarget(tooLong, "", false).reason, "file name too long");
    EXPECT_FALSE(writeOutputFile(tooLong, QByteArray("x"), reason));
    EXPECT_EQ(reason, "file name too long");
    EXPECT_TRUE(entries().isEmpty());
}

// A process ended by any signal whose default ends it, while an output is being made, leaves no
// temporary file, and dies of the signal as it would have otherwise.
TEST_F(SafeOutput, AnInterruptedOutputLeavesNoTemporaryFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGABRT, SIGRTMIN + 3}) {
        SCOPED_TRACE(signal);
        const std::string target = path("big.edf");
        EXPECT_EXIT(
            {
                // As a process starts: an earlier test of this binary may have left the signal
                // ignored (printing libraries ignore SIGPIPE), and an ignored signal is kept so.
                ::signal(signal, SIG_DFL);
                std::string reason;
                writeOutputFile(
                    target,
                    [signal](const std::string& temporary, std::string&) {
                        put(temporary, QByteArray(1 << 20, 'x'));
                        raise(signal);
                        return true;
                    },
                    reason);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
    }
}

// Past the file size limit (ulimit -f) the write fails with its reason instead of the process
// dying of SIGXFSZ with a hidden partial file: the output fails cleanly, nothing left behind.
TEST_F(SafeOutput, AWritePastTheFileSizeLimitFailsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string target = path("big.edf");
    EXPECT_EXIT(
        {
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = 1 << 20;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::string reason;
            const bool written = writeOutputFile(target, QByteArray(3 << 20, 'x'), reason);
            std::fprintf(stderr, "%s\n", reason.c_str());
            std::exit(written ? 0 : 1);
        },
        ::testing::ExitedWithCode(1), "File too large");
    EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

// The parts of a series: a signal while the last part is made (the first ones complete and
// waiting for their sync and rename) removes every one of them.
TEST_F(SafeOutput, AnInterruptedSeriesLeavesNoPart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::string> targets = {path("run-001.dcm"), path("run-002.dcm"), path("run-003.dcm")};
    EXPECT_EXIT(
        {
            std::string reason;
            writeExportFiles(
                targets, "", false,
                [](std::size_t index, const std::string& temporary, std::string&) {
                    put(temporary, QByteArray(1 << 20, 'x'));
                    if (index == 2) raise(SIGINT);
                    return true;
                },
                reason);
        },
        ::testing::KilledBySignal(SIGINT), "");
    EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
    // A part that cannot be made: none of the others stays either.
    std::string reason;
    EXPECT_FALSE(writeExportFiles(
        targets, "", false,
        [](std::size_t index, const std::string& temporary, std::string& why) {
            put(temporary, QByteArray("part"));
            why = "part " + std::to_string(index + 1) + " failed";
            return index < 1;
        },
        reason));
    EXPECT_EQ(reason, "part 2 failed");
    EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
}

}  // namespace
}  // namespace velundia
