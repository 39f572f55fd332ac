/*
 * Checks the readings file: a JSON document holding a recording's markers and intervals, plus
 * study corrections from version 2 on, together with the size and header hash of the recording
 * they were made on. readingsFileBytes writes it, and parseReadingsFile reads it back against the
 * opened recording's identity and frame count. loadReadingsFile and saveReadingsFile add the
 * checks on disk paths. A different recording yields a warning and a full load. Each structural,
 * range or text fault refuses the whole file with an error of fixed opening words and leaves no
 * marks loaded.
 */
#include "readings/ReadingsFile.h"
#include "recording/ExportFileBuilder.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace velundia {
namespace {

// The identity files are checked against: the recording size in bytes, the count of head bytes
// hashed (written as head_bytes), and the head hash. With Frames at 10000 the last valid frame is
// 9999.
const RecordingIdentity Opened{1615360, 8192, 0x9a3c0d51e2f4b788ULL};
constexpr int64_t Frames = 10000;

// Marks that must survive a round trip: a marker at frame 0 with empty text, an interval of 110
// frames, and a marker on the last frame 9999 whose text is multi-byte UTF-8.
Readings sample() {
    return {Opened,
            {{1200, 0, "start of pacing"}, {3000, 110, "AH"}, {0, 0, ""}, {9999, 0, "\xC3\xA9tude \xE2\x9C\x93"}},
            {}};
}

std::string tempPath(const char* name) { return ::testing::TempDir() + name; }

TEST(ReadingsFile, RoundTripKeepsEveryMarkAndTheRecordingsIdentity) {
    const QByteArray bytes = readingsFileBytes(sample());
    const ReadingsLoad load = parseReadingsFile(bytes, Opened, Frames);
    ASSERT_TRUE(load.ok) << load.error;
    EXPECT_EQ(load.warning, "");
    EXPECT_EQ(load.readings.recording, Opened);
    // Markers come first, then the intervals, each in the order saved.
    EXPECT_EQ(
        load.readings.marks,
        (std::vector<EventMark>{
            {1200, 0, "start of pacing"}, {0, 0, ""}, {9999, 0, "\xC3\xA9tude \xE2\x9C\x93"}, {3000, 110, "AH"}}));
    // The documented shape, as another program would read it.
    EXPECT_TRUE(bytes.contains("\"format\": \"VELUNDIA readings\""));
    // The hash is written as 16 lowercase hex digits; the damaged-file cases show that uppercase
    // or a shorter string is refused.
    EXPECT_TRUE(bytes.contains("\"head_fnv1a\": \"9a3c0d51e2f4b788\""));
    EXPECT_TRUE(bytes.contains("\"label\": \"AH\""));
}

TEST(ReadingsFile, AnotherRecordingIsAWarningNotARefusal) {
    const QByteArray bytes = readingsFileBytes(sample());
    // Each identity differs from Opened in one part only, the size or one bit of the hash; either
    // alone produces the warning while every mark still loads.
    for (RecordingIdentity other : {RecordingIdentity{1615362, 8192, Opened.headHash},
                                    RecordingIdentity{Opened.bytes, 8192, Opened.headHash ^ 1}}) {
        const ReadingsLoad load = parseReadingsFile(bytes, other, Frames);
        ASSERT_TRUE(load.ok) << load.error;
        EXPECT_NE(load.warning.find("saved with another recording (1615360 bytes"), std::string::npos) << load.warning;
        EXPECT_EQ(load.readings.marks.size(), sample().marks.size());
    }
}

// The recording's hash is the standard FNV-1a 64-bit (then XOR the count of bytes), as the
// documentation names it, so another program can write the file. The expected values were
// computed outside this program, with Python:
//   def f(b, basis):
//       h = basis
//       for x in b: h = ((h ^ x) * 1099511628211) % 2**64
//       return h ^ len(b)
//   f(b"a", 14695981039346656037)                 -> 0xaf63dc4c8601ec8d
//   f(b"VELUNDIA readings", 14695981039346656037) -> 0x652f78138a58b5d9
//   f(b"VELUNDIA readings", 1469598103934665603)  -> 0x146d73ffa87172fb (the basis older files used)
TEST(ReadingsFile, TheRecordingsHashIsTheStandardFnv1aAndOlderFilesStillLoadWithoutWarning) {
    EXPECT_EQ(headFnv1a(reinterpret_cast<const unsigned char*>("a"), 1), 0xaf63dc4c8601ec8dULL);
    // A 17-byte file whose whole content lies inside the hashed head, so the identity taken from
    // it can be compared with the value computed outside the program.
    const std::string recording = tempPath("hashed.dat");
    {
        // The inner scope ends the QFile, closing it and flushing its bytes before FileByteSource
        // opens the path.
        QFile f(QString::fromStdString(recording));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("VELUNDIA readings");
    }
    const FileByteSource source(recording);
    ASSERT_TRUE(source.isOpen());
    const RecordingIdentity open = recordingIdentityOf(source.identity());
    EXPECT_EQ(open.headHash, 0x652f78138a58b5d9ULL);

    const std::string saved = readingsFileBytes(sample()).toStdString();
    struct Case {
        const char* hash;
        bool warned;
    } cases[] = {{"652f78138a58b5d9", false}, {"146d73ffa87172fb", false}, {"146d73ffa87172fa", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hash);
        std::string bytes = saved;
        // The saved sample's identity is rewritten to a 17-byte recording with a 17-byte head and
        // the case's hash, so only the hash decides whether a warning appears. The last hash
        // differs from the older one in a single hex digit and must warn, so the older form is
        // matched exactly.
        const std::pair<std::string, std::string> edits[] = {{"9a3c0d51e2f4b788", c.hash},
                                                             {"\"bytes\": 1615360", "\"bytes\": 17"},
                                                             {"\"head_bytes\": 8192", "\"head_bytes\": 17"}};
        for (const auto& [from, to] : edits) bytes.replace(bytes.find(from), from.size(), to);
        const ReadingsLoad load = parseReadingsFile(QByteArray::fromStdString(bytes), open, Frames);
        ASSERT_TRUE(load.ok) << load.error;
        EXPECT_EQ(!load.warning.empty(), c.warned) << load.warning;
    }
    // Saving writes the standard hash.
    EXPECT_TRUE(readingsFileBytes({open, {}, {}}).contains("\"head_fnv1a\": \"652f78138a58b5d9\""));
}

TEST(ReadingsFile, EveryDamagedOrForeignFileIsRefusedNamingTheProblemAndNothingLoaded) {
    // Every case edits one spot of a good file. replaced records a failure when the pattern is
    // absent, so a change in the writer's layout cannot silently turn a case into an unedited,
    // valid file.
    const std::string good = readingsFileBytes(sample()).toStdString();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    std::string junkArrays, junkValues;
    // Built once outside the table, since the arrays string is about 600 thousand bytes and the
    // values string about 2.4 million; both go under a key the reader does not use.
    for (int k = 0; k < 200200; ++k) junkArrays += k == 0 ? "[]" : ",[]";
    for (int k = 0; k < 1200100; ++k) junkValues += k == 0 ? "0" : ",0";
    struct Case {
        std::string bytes;
        std::string error;
    };
    // Markers and intervals are numbered from one in saved order: marker 3 is the one at frame
    // 9999, and interval 1 is AH, saved with start 3000 and end 3110, that is 3000 + 110.
    const Case cases[] = {
        {"", "it is not JSON"},
        {good.substr(0, good.size() / 2), "it is not JSON"},
        {"\x89PNG\r\n", "it is not JSON"},
        {"[1, 2]", "it is not a readings file"},
        {replaced("VELUNDIA readings", "something else"), "it is not a readings file"},
        {replaced("\"version\": 1", "\"version\": 3"), "it is of version 3; this program reads versions 1 and 2"},
        {replaced("\"version\": 1", "\"version\": 0"), "it is of version 0; this program reads versions 1 and 2"},
        {replaced("\"version\": 1", "\"version\": \"1\""), "it has no version number"},
        {replaced("\"version\": 1", "\"versio\": 1"), "it has no version number"},
        {replaced("\"recording\"", "\"recordings\""), "its \"recording\" (size and header hash) is missing or damaged"},
        {replaced("9a3c0d51e2f4b788", "9A9937984A0764DE"), "its \"recording\""},
        {replaced("9a3c0d51e2f4b788", "9a3c0d51e2f4b78"), "its \"recording\""},
        {replaced("\"bytes\": 1615360", "\"bytes\": -1"), "its \"recording\""},
        {replaced("\"markers\": [", "\"markers\": 5, \"other\": ["), "\"markers\" is not a list"},
        {replaced("\"frame\": 1200", "\"frame\": 1200.5"),
         "marker 1 has a \"frame\" of 1200.5, not a whole frame number of 0 or more"},
        {replaced("\"frame\": 1200", "\"frame\": -3"), "marker 1 has a \"frame\" of -3, not a whole frame number"},
        {replaced("\"frame\": 1200", "\"frame\": \"1200\""), "marker 1 has a \"frame\" that is not a number"},
        {replaced("\"frame\": 1200", "\"frme\": 1200"), "marker 1 has no \"frame\""},
        {replaced("\"frame\": 9999", "\"frame\": 10000"), "marker 3 lies past the recording's last frame 9999"},
        {replaced("\"text\": \"start of pacing\"", "\"text\": 7"), "marker 1 has a \"text\" that is not text"},
        {replaced("start of pacing", "start\\tof pacing"), "marker 1 has a \"text\" that holds a line break or tab (U+0009)"},
        // Characters that break a line or reorder it are refused as a tab is, naming the one found.
        {replaced("start of pacing", "start\xE2\x80\xA8of pacing"), "marker 1 has a \"text\" that holds a line break or tab (U+2028)"},
        {replaced("start of pacing", "start\xE2\x80\xA9of pacing"), "marker 1 has a \"text\" that holds a line break or tab (U+2029)"},
        {replaced("start of pacing", "start\\u0085of pacing"), "marker 1 has a \"text\" that holds a line break or tab (U+0085)"},
        {replaced("start of pacing", "ok\xE2\x80\xAEline2"),
         "marker 1 has a \"text\" that holds an invisible control or format character (U+202E)"},
        {replaced("start of pacing", "start\xE2\x80\x8Bof"),
         "marker 1 has a \"text\" that holds an invisible control or format character (U+200B)"},
        {replaced("start of pacing", "st\xEF\xBB\xBF" "art"),
         "marker 1 has a \"text\" that holds an invisible control or format character (U+FEFF)"},
        {replaced("start of pacing", "\xE2\x81\xA6start"),
         "marker 1 has a \"text\" that holds an invisible control or format character (U+2066)"},
        {replaced("start of pacing", " start of pacing"), "marker 1 has a \"text\" that begins or ends with a blank"},
        {replaced("start of pacing", std::string(81, 'x')), "marker 1 has a \"text\" that is longer than 80 bytes"},
        {replaced("\"label\": \"AH\"", "\"label\": \"AH \""), "interval 1 has a \"label\" that begins or ends with a blank"},
        // Junk the program would ignore is refused by its count before it is parsed.
        {replaced("\"markers\": [", "\"junk\": [" + junkArrays + "], \"markers\": ["),
         "it holds more objects, lists or values"},
        {replaced("\"markers\": [", "\"junk\": [" + junkValues + "], \"markers\": ["),
         "it holds more objects, lists or values"},
        {replaced("\"end\": 3110", "\"end\": 2999"), "interval 1 ends before it starts"},
        {replaced("\"end\": 3110", "\"stop\": 3110"), "interval 1 has no \"end\""},
        {replaced("\"intervals\": [", "\"intervals\": [3, "), "interval 1 is not an object"},
    };
    for (const Case& c : cases) {
        const ReadingsLoad load = parseReadingsFile(QByteArray::fromStdString(c.bytes), Opened, Frames);
        EXPECT_FALSE(load.ok) << c.error;
        // rfind from position 0 matches only at the start, so each expected text is a required
        // prefix and the real error may add detail after it.
        EXPECT_EQ(load.error.rfind(c.error, 0), 0u) << load.error;
        EXPECT_TRUE(load.readings.marks.empty()) << c.error;  // nothing half-loaded
    }
}

// A version 1 file as the program wrote it before study corrections: read and written again, the
// same bytes; a "study_corrections" key in it is not read (version 1 has none).
constexpr const char* VersionOneFile = R"({
    "format": "VELUNDIA readings",
    "intervals": [
        {
            "end": 3110,
            "label": "AH",
            "start": 3000
        }
    ],
    "markers": [
        {
            "frame": 1200,
            "text": "start of pacing"
        }
    ],
    "recording": {
        "bytes": 1615360,
        "head_bytes": 8192,
        "head_fnv1a": "9a3c0d51e2f4b788"
    },
    "version": 1
}
)";

TEST(ReadingsFile, VersionOneFilesRoundTripByteForByteAndCorrectionsMakeVersionTwo) {
    // Writing the parsed file must reproduce the literal exactly, so its key order, four-space
    // indent and final newline are all part of the version 1 output.
    const ReadingsLoad one = parseReadingsFile(VersionOneFile, Opened, Frames);
    ASSERT_TRUE(one.ok) << one.error;
    EXPECT_TRUE(one.readings.studyCorrections.empty());
    EXPECT_EQ(readingsFileBytes(one.readings).toStdString(), VersionOneFile);

    std::string withKey = VersionOneFile;
    // Inserts the key just before "version" with a replaced length of zero; the file still loads,
    // with no corrections.
    withKey.replace(withKey.find("\"version\""), 0, "\"study_corrections\": [{\"mark\": \"H\", \"found\": 5}],\n    ");
    const ReadingsLoad ignored = parseReadingsFile(QByteArray::fromStdString(withKey), Opened, Frames);
    ASSERT_TRUE(ignored.ok) << ignored.error;
    EXPECT_TRUE(ignored.readings.studyCorrections.empty());

    Readings corrected = sample();
    // Each correction has a mark letter, then found, then frame, both optional. The cases cover
    // both set, either one absent, and both equal.
    corrected.studyCorrections = {
        {"H", 5654, 5680}, {"S", 4000, std::nullopt}, {"A", std::nullopt, 9999}, {"V", 700, 700}};
    const QByteArray two = readingsFileBytes(corrected);
    // Any correction raises the written version to 2, and an absent value is written as JSON null.
    EXPECT_TRUE(two.contains("\"version\": 2"));
    EXPECT_TRUE(two.contains("\"found\": null"));
    const ReadingsLoad back = parseReadingsFile(two, Opened, Frames);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.readings.studyCorrections, corrected.studyCorrections);
    EXPECT_EQ(back.readings.marks.size(), corrected.marks.size());
    // Writing the parsed result again gives the same bytes, so version 2 also round-trips exactly.
    EXPECT_EQ(readingsFileBytes(back.readings), two);
}

TEST(ReadingsFile, ADamagedStudyCorrectionRefusesTheWholeFile) {
    Readings corrected = sample();
    corrected.studyCorrections = {{"H", 5654, 5680}};
    const std::string good = readingsFileBytes(corrected).toStdString();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // Unlike the damaged-file test, the whole error text is compared here. The null found case
    // shows that one absent value is read; only both absent is refused, as checked after the loop.
    const std::pair<std::string, const char*> cases[] = {
        {replaced("\"mark\": \"H\"", "\"mark\": \"S2\""), "study correction 1 has no \"mark\" of S, A, H or V"},
        {replaced("\"found\": 5654", "\"found\": 56.5"), "study correction 1 has a \"found\" that is no whole frame"},
        {replaced("\"frame\": 5680", "\"frame\": 10000"),
         "study correction 1 lies past the recording's last frame 9999"},
        {replaced("\"found\": 5654", "\"found\": null"), ""},  // an added mark: read
        {replaced("\"study_corrections\": [", "\"study_corrections\": 4, \"x\": ["),
         "\"study_corrections\" is not a list"},
    };
    for (const auto& [bytes, error] : cases) {
        const ReadingsLoad load = parseReadingsFile(QByteArray::fromStdString(bytes), Opened, Frames);
        if (std::string(error).empty()) {
            EXPECT_TRUE(load.ok) << load.error;
            continue;
        }
        EXPECT_FALSE(load.ok) << error;
        EXPECT_EQ(load.error, error);
        // A bad correction discards the marks as well as the corrections.
        EXPECT_TRUE(load.readings.marks.empty() && load.readings.studyCorrections.empty());
    }
    std::string neither = replaced("\"found\": 5654", "\"found\": null");
    const std::string frame = "\"frame\": 5680";
    neither.replace(neither.find(frame), frame.size(), "\"frame\": null");
    EXPECT_EQ(parseReadingsFile(QByteArray::fromStdString(neither), Opened, Frames).error,
              "study correction 1 has neither \"found\" nor \"frame\"");
}

// saveReadingsFile is given the recording's path so it can refuse to write there. The recording is
// a small export head from ExportFileBuilder.
TEST(ReadingsFile, SavedThroughSafeOutputNeverOverTheRecordingAndReadBackFromDisk) {
    const std::string recording = tempPath("study.dat");
    const std::vector<unsigned char> head = ExportFileBuilder::standard(2, 10).bytes();
    {
        QFile f(QString::fromStdString(recording));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(head.data()), static_cast<qint64>(head.size()));
    }
    std::string error;
    const std::string path = tempPath("study.readings.json");
    ASSERT_TRUE(saveReadingsFile(path, recording, sample(), error)) << error;
    // Loaded against Opened, the identity the sample itself carries.
    const ReadingsLoad load = loadReadingsFile(path, Opened, Frames);
    ASSERT_TRUE(load.ok) << load.error;
    EXPECT_EQ(load.readings.marks.size(), sample().marks.size());

    // The refusal must cover a symbolic link to the recording, not only the same path text.
    const std::string link = tempPath("link.json");
    ASSERT_EQ(::symlink(recording.c_str(), link.c_str()), 0);
    for (const std::string& target : {recording, link}) {
        EXPECT_FALSE(saveReadingsFile(target, recording, sample(), error));
        EXPECT_NE(error.find("is the open recording; it is never written to"), std::string::npos) << error;
    }
    QFile check(QString::fromStdString(recording));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // Both refused saves left the recording at its original size.
    EXPECT_EQ(check.size(), static_cast<qint64>(head.size()));

    struct Case {
        std::string path;
        const char* error;
    };
    const std::string large = tempPath("large.json");
    {
        QFile f(QString::fromStdString(large));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize extends the file without writing its data, making it one byte over
        // MaxReadingsFileBytes at no disk cost; the expected message gives the limit as 33554432
        // bytes.
        ASSERT_TRUE(f.resize(MaxReadingsFileBytes + 1));  // sparse: nothing is written
    }
    const std::string fifo = tempPath("readings.fifo");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Each path is refused before any content is read, and the error's prefix names why: missing,
    // a folder, a device, a FIFO or too large.
    const Case cases[] = {
        {tempPath("missing.json"), "it cannot be opened: No such file or directory"},
        {::testing::TempDir(), "it is a folder, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {fifo, "it is a FIFO, not a regular file"},  // refused at once, never waiting for a writer
        {large, "it is larger than 33554432 bytes"},
    };
    for (const Case& c : cases) {
        const ReadingsLoad bad = loadReadingsFile(c.path, Opened, Frames);
        EXPECT_FALSE(bad.ok);
        EXPECT_EQ(bad.error.rfind(c.error, 0), 0u) << bad.error;
    }
}

}  // namespace
}  // namespace velundia
