/*
 * Runs the export subcommand through runCli on recordings made by ExportFileBuilder and checks the
 * files it writes, its exit codes and its messages. The ExportCommand fixture writes one
 * three-channel recording of Frames frames into a temporary folder before each test. Its run
 * helper prefixes "export", clears both streams and returns the exit code, so each check sees only
 * that run's output. EDF results are read back with edflib, CSV line by line, and DICOM objects as
 * raw bytes searched for text. Several tests truncate, copy or overwrite files to reach the
 * refusal, short-file and replacement paths, and then check that no stray output is left.
 */
#include "readings/ReadingsFile.h"
#include "recording/ByteSource.h"
#include "recording/ExportFileBuilder.h"
#include "tools/Commands.h"

#include <edflib.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velundia::cli {
namespace {

constexpr int Frames = 12345;  // more than the window keeps of a channel

class ExportCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string recording;
    std::ostringstream out, err;

    // Channel 2 holds s % 30000 at frame s; below 30000 that is the frame number itself, so an
    // exported value tells which frame it came from, e.g. the last frame holds 12344.
    void SetUp() override {
        ExportFileBuilder b = ExportFileBuilder::standard(3, Frames);
        for (std::size_t s = 0; s < Frames; ++s) b.samples[2][s] = static_cast<int16_t>(s % 30000);
        const std::vector<unsigned char> bytes = b.bytes();
        recording = path("study.dat");
        std::ofstream(recording, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // The stringstreams are emptied before each run because the fixture reuses them across several
    // runs in one test.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "export");
        out.str({});
        err.str({});
        return runCli(args, out, err);
    }
};

TEST_F(ExportCommand, WritesEveryFrameOfTheFile) {
    ASSERT_EQ(run({recording, "--csv", path("all.csv"), "--raw"}), ExitOk) << err.str();
    std::ifstream csv(path("all.csv"));
    std::string line, last;
    int lines = 0;
    while (std::getline(csv, line)) ++lines, last = line;
    // One line of channel names plus one line per frame.
    EXPECT_EQ(lines, Frames + 1);
    // Time in seconds first (frame 12344 at 1000 frames per second is 12.344), then the three raw
    // values. The trailing \r shows lines end in CR LF, since getline strips only the \n.
    EXPECT_EQ(last, "12.344,0,0," + std::to_string((Frames - 1) % 30000) + "\r");

    // --to is exclusive: frames 10000 to 11999 make the 2000 samples checked below, the last
    // holding 11999.
    ASSERT_EQ(run({recording, "--edf", path("all.edf"), "--from", "10000", "--to", "12000"}), ExitOk) << err.str();
    // edflib fills this large header struct; it lives on the heap to keep it off the test's stack.
    const auto hdr = std::make_unique<edf_hdr_struct>();
    ASSERT_EQ(edfopen_file_readonly(path("all.edf").c_str(), hdr.get(), EDFLIB_DO_NOT_READ_ANNOTATIONS), 0);
    EXPECT_EQ(hdr->signalparam[2].smp_in_file, 2000);
    std::vector<int> digital(2000);
    EXPECT_EQ(edfread_digital_samples(hdr->handle, 2, 2000, digital.data()), 2000);
    EXPECT_EQ(digital[1999], 11999 % 30000);
    edfclose_file(hdr->handle);
}

// Each refusal must exit with the expected code, name its cause and start with the command's
// prefix. None of them may leave a.csv, a.edf or a.dcm behind.
TEST_F(ExportCommand, ExitCodesSayWhatWentWrong) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{recording}, ExitUsage, "one of --edf"},
        {{recording, "--edf", "a.edf", "--csv", "b.csv"}, ExitUsage, "one of --edf"},
        {{recording, "--edf", path("a.edf"), "--raw"}, ExitUsage, "--raw"},
        {{recording, "--dicom", path("a.dcm"), "--dicom-ecg", path("b.dcm")}, ExitUsage, "one of --edf"},
        {{recording, "--dicom", path("a.dcm"), "--raw"}, ExitUsage, "--raw"},
        {{recording, "--dicom-ecg", path("a.dcm"), "--to", "100"}, ExitUsage, "--to"},
        {{recording, "--dicom-ecg", path("a.dcm")}, ExitFileProblem, "no channel is named I, II, III, aVR"},
        {{recording, "--dicom", recording}, ExitFileProblem, "open recording"},
        {{recording, "--csv", path("a.csv"), "--from", "-3"}, ExitUsage, "--from"},
        {{recording, "--csv", path("a.csv"), "--from", "20", "--to", "20"}, ExitUsage, "not a stretch"},
        {{recording, "--csv", path("a.csv"), "--to", "99999"}, ExitUsage, "not a stretch"},
        {{recording, "--csv", path("a.csv"), "--bogus"}, ExitUsage, "bogus"},
        {{path("missing.dat"), "--csv", path("a.csv")}, ExitFileProblem, "cannot open"},
        {{recording, "--csv", recording}, ExitFileProblem, "open recording"},
        {{recording, "--edf", path("no folder/a.edf")}, ExitFileProblem, "does not exist"},
    };
    // The cases include an output path equal to the recording itself, which must be refused as
    // open, and --to 99999, past the file's 12345 frames, which is not a stretch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args), c.code);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("velundia-cli export: "), 0u) << err.str();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.csv")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.edf")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.dcm")));
}

// The DICOM exports say on stdout what the user would not expect: here an ECG shorter than ten
// seconds because the recording ends first.
TEST_F(ExportCommand, DicomObjectsAreWrittenAndWhatDiffersIsSaid) {
    // Twelve channels named as the standard twelve leads, which --dicom-ecg needs; the fixture's
    // recording has no such names.
    ExportFileBuilder b = ExportFileBuilder::standard(12, Frames);
    const char* leads[] = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
    for (std::size_t c = 0; c < 12; ++c) b.channels[c].leadName.assign(leads[c]);
    const std::vector<unsigned char> bytes = b.bytes();
    const std::string twelve = path("twelve.dat");
    std::ofstream(twelve, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(run({twelve, "--dicom", path("ep.dcm"), "--from", "100", "--anonymize"}), ExitOk) << err.str();
    EXPECT_EQ(out.str(), "");
    // At least 12 channels of 2 bytes for each of the 12245 frames from 100, so the object carries
    // every sample.
    EXPECT_GT(QFileInfo(dir.filePath("ep.dcm")).size(), 12 * 2 * (Frames - 100));
    ASSERT_EQ(run({twelve, "--dicom-ecg", path("ecg.dcm"), "--from", "5000"}), ExitOk) << err.str();
    // From frame 5000 only 12345 - 5000 = 7345 frames remain, 7.345 s at 1000 frames per second.
    // This is said on stdout, while the --dicom run above says nothing.
    EXPECT_EQ(out.str(), "velundia-cli export: the recording ends 7.345 s after the start: the ECG is that long\n");
    EXPECT_GT(QFileInfo(dir.filePath("ecg.dcm")).size(), 12 * 2 * 7345);
}

// A file cut short (inside the first section, or after it where the reader does not look):
// the export holds the frames that are there, says where the file ended, and exits 3.
TEST_F(ExportCommand, AShortFileExportsTheFramesItHoldsAndSaysSo) {
    std::ifstream in(recording, std::ios::binary);
    const std::string whole(std::istreambuf_iterator<char>(in), {});
    // Samples are the file's last part, 3 channels of 2 bytes per frame, so subtracting their size
    // gives where they start.
    const std::size_t waveform = whole.size() - std::size_t{Frames} * 3 * 2;
    for (const int held : {5000, 11000}) {
        SCOPED_TRACE(held);
        // Keeps held whole frames plus 3 bytes of the next, e.g. for 5000 the last whole frame is
        // 4999.
        std::ofstream(recording, std::ios::binary | std::ios::trunc) << whole.substr(0, waveform + held * 6 + 3);
        ASSERT_EQ(run({recording, "--csv", path("cut.csv"), "--raw", "--force"}), ExitEndedEarly) << err.str();
        EXPECT_NE(err.str().find("ends after frame " + std::to_string(held - 1)), std::string::npos) << err.str();
        std::ifstream csv(path("cut.csv"));
        std::string line, frame;
        int lines = 0;
        while (std::getline(csv, line)) {
            ++lines;
            // Lines starting with # are notes, so frame ends as the last data line.
            if (line[0] != '#') frame = line;
        }
        // For held 5000 that is 5002 lines.
        EXPECT_EQ(lines, held + 2);  // the names, the frames, the note
        EXPECT_EQ(frame.substr(frame.rfind(',') + 1), std::to_string((held - 1) % 30000) + "\r");

        // From frame 100 to the cut, e.g. 11000 - 100 = 10900 samples of channel 2.
        ASSERT_EQ(run({recording, "--edf", path("cut.edf"), "--from", "100", "--force"}), ExitEndedEarly) << err.str();
        const auto hdr = std::make_unique<edf_hdr_struct>();
        ASSERT_EQ(edfopen_file_readonly(path("cut.edf").c_str(), hdr.get(), EDFLIB_DO_NOT_READ_ANNOTATIONS), 0);
        EXPECT_EQ(hdr->signalparam[2].smp_in_file, held - 100);
        edfclose_file(hdr->handle);

        // Starting at the first missing frame leaves nothing to export, which is a file problem
        // rather than an early end, and no CSV is created.
        EXPECT_EQ(run({recording, "--csv", path("none.csv"), "--from", std::to_string(held)}), ExitFileProblem);
        EXPECT_NE(err.str().find("holds no frame from " + std::to_string(held)), std::string::npos) << err.str();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.csv")));
    }
}

// As synth, render and print do: a file that holds an export recording is replaced only with
// --force, anything else without asking.
TEST_F(ExportCommand, ARecordingIsReplacedOnlyWithForce) {
    // The recording's own bytes, copied into the target so that the target looks like an export
    // recording.
    std::ifstream in(recording, std::ios::binary);
    const std::string original(std::istreambuf_iterator<char>(in), {});
    const auto contents = [](const std::string& p) {
        std::ifstream file(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    for (const char* option : {"--csv", "--edf", "--dicom"}) {
        SCOPED_TRACE(option);
        const std::string target = path("copy.out");
        std::ofstream(target, std::ios::binary) << original;
        // Without --force the target must be refused and its bytes left as they were.
        EXPECT_EQ(run({recording, option, target}), ExitFileProblem);
        EXPECT_EQ(err.str(), "velundia-cli export: " + target +
                                 " already exists and holds an export recording; it is replaced only with --force\n");
        EXPECT_EQ(contents(target), original);

        EXPECT_EQ(run({recording, option, target, "--force"}), ExitOk) << err.str();
        EXPECT_NE(contents(target), original);
        // Plain text is not a recording, so the next run replaces it without --force.
        std::ofstream(target) << "an older export";
        EXPECT_EQ(run({recording, option, target}), ExitOk) << err.str();
        EXPECT_NE(contents(target), "an older export");
    }
    EXPECT_EQ(contents(recording), original);
    // Hidden files are listed too, so a leftover temporary from any of the nine runs would show
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"copy.out", "study.dat"}));
}

}  // namespace
}  // namespace velundia::cli

namespace velundia::cli {
namespace {

TEST_F(ExportCommand, ReadingsBecomeEdfAnnotationsAndARefusedReadingsFileWritesNothing) {
    FileByteSource source(recording);
    ASSERT_TRUE(source.isOpen());
    // The readings carry the recording's identity as FileByteSource reports it, so they match this
    // file. They hold a mark at 1200 ms with no duration and one at 3000 ms lasting 110 ms.
    Readings readings{recordingIdentityOf(source.identity()), {{1200, 0, "start of pacing"}, {3000, 110, "AH"}}, {}};
    const std::string good = path("study.json");
    const QByteArray bytes = readingsFileBytes(readings);
    std::ofstream(good, std::ios::binary).write(bytes.constData(), bytes.size());
    const std::string damaged = path("damaged.json");
    // JSON cut off before its closing brace.
    std::ofstream(damaged, std::ios::binary) << "{\"format\": \"VELUNDIA readings\", \"version\": 1";

    ASSERT_EQ(run({recording, "--edf", path("marked.edf"), "--readings", good}), ExitOk) << err.str();
    EXPECT_EQ(err.str(), "");
    const auto hdr = std::make_unique<edf_hdr_struct>();
    ASSERT_EQ(edfopen_file_readonly(path("marked.edf").c_str(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS), 0);
    std::vector<std::string> notes;
    for (long long i = 0; i < hdr->annotations_in_file; ++i) {
        edf_annotation_struct a{};
        edf_get_annotation(hdr->handle, static_cast<int>(i), &a);
        // edflib gives onset and duration in units of 100 ns, so dividing by 10000 gives
        // milliseconds; a negative duration is printed as "-".
        notes.push_back(std::to_string(a.onset / 10000) + "ms " +
                        (a.duration_l >= 0 ? std::to_string(a.duration_l / 10000) + "ms" : std::string("-")) + " " +
                        a.annotation);
    }
    edfclose_file(hdr->handle);
    // A zero-length reading becomes an annotation with no duration, and a timed one gets its value
    // appended to its text.
    EXPECT_EQ(notes, (std::vector<std::string>{"1200ms - start of pacing", "3000ms 110ms AH 110.0 ms"}));

    // A readings file that cannot be parsed stops the export before any EDF is made.
    ASSERT_EQ(run({recording, "--edf", path("refused.edf"), "--readings", damaged}), ExitFileProblem);
    EXPECT_NE(err.str().find("damaged.json is refused: it is not JSON"), std::string::npos) << err.str();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("refused.edf"))));

    // Saved with another recording: a warning, and the export is made.
    readings.recording.bytes += 1;
    // The stored byte count now differs from the file's by one, which is enough to count as
    // another recording.
    const QByteArray other = readingsFileBytes(readings);
    std::ofstream(good, std::ios::binary | std::ios::trunc).write(other.constData(), other.size());
    ASSERT_EQ(run({recording, "--edf", path("other.edf"), "--readings", good}), ExitOk) << err.str();
    EXPECT_NE(err.str().find("warning: " + good + ": the readings were saved with another recording"),
              std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace velundia::cli

namespace velundia::cli {
namespace {

// Both DICOM kinds on a file cut short: written with what the file holds, said inside the object,
// and exit 3 naming the frame count the header states.
TEST_F(ExportCommand, DicomOfAFileCutShortExitsThreeNamingTheHeadersFrames) {
    ExportFileBuilder b = ExportFileBuilder::standard(12, Frames);
    const char* leads[] = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
    for (std::size_t c = 0; c < 12; ++c) b.channels[c].leadName.assign(leads[c]);
    std::vector<unsigned char> bytes = b.bytes();
    // Cuts 7345 frames of 12 channels at 2 bytes each from the end, leaving 5000 frames.
    bytes.resize(bytes.size() - std::size_t{Frames - 5000} * 12 * 2);  // 5000 frames held
    const std::string cut = path("cut.dat");
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (const char* option : {"--dicom", "--dicom-ecg"}) {
        SCOPED_TRACE(option);
        const std::string target = path("cut.dcm");
        ASSERT_EQ(run({cut, option, target, "--from", "1000"}), ExitEndedEarly) << err.str();
        EXPECT_NE(err.str().find("velundia-cli export: the recording's file ends after frame 4999 (its header states "
                                 "12345 frames): the export holds frames 1000 to 4999 only\n"),
                  std::string::npos)
            << err.str();
        // The cut is reported on stderr only; nothing goes to stdout.
        EXPECT_EQ(out.str(), "");
        std::ifstream in(target, std::ios::binary);
        const std::string object(std::istreambuf_iterator<char>(in), {});
        // The note is searched for as text, so it must be stored readably inside the object.
        EXPECT_NE(object.find("Recording file ends after this frame (its header states 12345 frames)"), std::string::npos);
        // Removed so the second option's check cannot pass on the object the first option wrote.
        QFile::remove(QString::fromStdString(target));
    }
}

}  // namespace
}  // namespace velundia::cli
