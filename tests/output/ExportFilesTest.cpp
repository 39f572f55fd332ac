/*
 * Writes a synthetic four-channel recording into a temporary folder, exports it as EDF+ and CSV,
 * and reads each export back to compare it with the raw samples the builder made. The ExportFiles
 * fixture builds the recording in SetUp, opens it through ExportFileFrames, and routes every write
 * through writeExportFile, which hands the real writer a target path and owns the refusals. Google
 * Test gives each TEST_F a fresh fixture, so the changes a test makes to job never reach another
 * test. EDFlib reads back the EDF files and csvFields splits the CSV lines; the plain TESTs check
 * the clock, text, CSV-cell and record-shape helpers on their own.
 */
#include "output/CsvExport.h"
#include "output/EdfExport.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileBuilder.h"
#include "recording/ExportFileFrames.h"
#include "recording/FileText.h"
#include "recording/StudyClock.h"

#include <edflib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velundia {
namespace {

// 2600 frames divide into four records of 650 but not into whole 1000-frame records, so a writer
// that only used one-second records would have to pad.
constexpr int Frames = 2600;  // past one data record of 1000, and not a whole number of them

// Four channels with names that test the labels and the two calibrations, and samples that
// reach both ends of the 16-bit range.
ExportFileBuilder studyFile() {
    // Starts from the builder's standard layout and then overrides only the fields these tests
    // check.
    ExportFileBuilder b = ExportFileBuilder::standard(4, Frames);
    // The first two names both trim to "II", so the EDF labels must tell them apart (the readback
    // expects "II 2"). The third is longer than a 16-character EDF label and comes back cut to "A
    // lead with a lo".
    const char* names[] = {"II   ", "II", "A lead with a long name", "V1"};
    for (int c = 0; c < 4; ++c) b.channels[static_cast<std::size_t>(c)].leadName.assign(names[c]);
    // This gain gives channel 1 a calibration of 17200 raw units per mV, against 6880 for the
    // others, as the readback tests expect.
    b.channels[1].gain.assign("2mv");
    // Replaces the fourth name from the loop above; the quotes and the comma check CSV quoting,
    // where the quotes come back doubled.
    b.channels[3].leadName.assign("He said \"x\", ok");
    // Together with the high-pass below, this must come back as the EDF prefilter text "HP:0.05Hz
    // LP:250Hz".
    b.channels[2].lowPass.assign("250");
    b.channels[2].highPass.assign("0.05");
    // Frames 7 and 8 hold the two ends of int16_t; every other value falls in -10000..9999, e.g.
    // frame 0 of channel 1 is 1001 % 20000 - 10000 = -8999.
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < Frames; ++s)
            b.samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] =
                static_cast<int16_t>(s == 7 ? -32768 : s == 8 ? 32767 : (s * 37 + c * 1001) % 20000 - 10000);
    return b;
}

class ExportFiles : public ::testing::Test {
protected:
    // The folder and everything in it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    ExportFileBuilder file = studyFile();
    std::string recording;
    RecordingExport job;
    std::unique_ptr<ExportFileFrames> frames;

    // Any ASSERT failing here stops SetUp, and Google Test then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        recording = path("study.dat");
        const std::vector<unsigned char> bytes = file.bytes();
        // The unnamed ofstream is destroyed at the end of the statement, which closes and flushes
        // the file before ExportFileFrames opens it.
        std::ofstream(recording, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        job.header = file.header;
        job.channels = file.channels;
        // milliRate counts thousandths of a frame per second, so this is 1000 frames a second; the
        // refusal texts show 2000500 as "2000.5/s".
        job.milliRate = 1000 * 1000;
        job.to = Frames;
        std::string error;
        frames = ExportFileFrames::open(recording, file.header, error);
        ASSERT_TRUE(frames) << error;
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    // The true lets an existing target be replaced. The writer gets its own path t from
    // writeExportFile, and the {} is the progress callback that the last test uses to cancel.
    bool edf(const std::string& target, std::string& error) {
        return writeExportFile(target, recording, true,
                               [&](const std::string& t, std::string& e) { return writeEdf(*frames, job, t, {}, e); },
                               error);
    }
    bool csv(const std::string& target, bool raw, std::string& error) {
        return writeExportFile(
            target, recording, true,
            [&](const std::string& t, std::string& e) { return writeCsv(*frames, job, raw, t, {}, e); }, error);
    }
    // The samples exactly as the builder made them: the reference that every readback is compared
    // with.
    int16_t raw(int channel, int64_t s) const {
        return file.samples[static_cast<std::size_t>(channel)][static_cast<std::size_t>(s)];
    }
    // A file that cannot be opened yields an empty string.
    std::string bytesOf(const std::string& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Hidden entries are listed too, so a leftover temporary file shows up in the comparisons.
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
};

// EDF header fields are padded with spaces to their fixed width, so the trailing spaces are
// removed before comparing.
std::string trimmedText(const char* text) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// Opens an EDF file read-only with EDFlib for the lifetime of the object. opened holds the value
// edfopen returned (0 on success), and the file is closed only when it did open.
struct EdfReading {
    std::unique_ptr<edf_hdr_struct> hdr = std::make_unique<edf_hdr_struct>();
    int opened = -1;
    explicit EdfReading(const std::string& p) { opened = edfopen_file_readonly(p.c_str(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS); }
    ~EdfReading() {
        if (opened == 0) edfclose_file(hdr->handle);
    }
    std::vector<std::string> annotations() const {
        std::vector<std::string> texts;
        // Each annotation comes back as its onset in whole milliseconds, then its text.
        for (long long i = 0; i < hdr->annotations_in_file; ++i) {
            edf_annotation_struct a{};
            edf_get_annotation(hdr->handle, static_cast<int>(i), &a);
            // EDFlib gives onsets in units of 100 ns, so dividing by 10000 gives milliseconds;
            // e.g. 5120000 becomes "512ms".
            texts.push_back(std::to_string(a.onset / 10000) + "ms " + a.annotation);
        }
        return texts;
    }
};

TEST_F(ExportFiles, EdfReadsBackChannelByChannelInMillivolts) {
    // The export starts at frame 100, so every time written to the file counts from that frame.
    job.from = 100;
    // Asks for the note "Sampling rate assumed: 1000/s" at onset 0, which the readback below looks
    // for.
    job.rateAssumed = true;
    job.annotations = {{612, 200, "caliper 200 ms"}};
    std::string error;
    ASSERT_TRUE(edf(path("out.edf"), error)) << error;

    EdfReading edfFile(path("out.edf"));
    ASSERT_EQ(edfFile.opened, 0) << "EDFlib refused the file: " << edfFile.hdr->filetype;
    const edf_hdr_struct& h = *edfFile.hdr;
    EXPECT_EQ(h.filetype, EDFLIB_FILETYPE_EDFPLUS);
    ASSERT_EQ(h.edfsignals, 4);
    const char* labels[] = {"II", "II 2", "A lead with a lo", "He said \"x\", ok"};
    // Raw units per mV for each channel; channel 1 differs because of its "2mv" gain.
    const double perMv[] = {6880, 17200, 6880, 6880};
    for (int c = 0; c < 4; ++c) {
        const edf_param_struct& p = h.signalparam[c];
        SCOPED_TRACE(c);
        EXPECT_EQ(trimmedText(p.label), labels[c]);
        EXPECT_EQ(trimmedText(p.physdimension), "mV");
        EXPECT_EQ(p.dig_min, -32768);
        EXPECT_EQ(p.dig_max, 32767);
        // Samples per record divided by the record length in seconds gives the rate, 1000 a
        // second.
        EXPECT_EQ(p.smp_in_datarecord * EDFLIB_TIME_DIMENSION / h.datarecord_duration, 1000);
        std::vector<double> mv(static_cast<std::size_t>(p.smp_in_file));
        ASSERT_EQ(edfread_physical_samples(h.handle, c, static_cast<int>(mv.size()), mv.data()),
                  static_cast<int>(mv.size()));
        // Exactly the exported frames: no padding to a whole record.
        ASSERT_EQ(mv.size(), static_cast<std::size_t>(Frames - 100));
        // The header's 8-character physical range puts the scale within a tenth of a raw unit.
        for (int64_t s = 0; s < Frames - 100; ++s)
            ASSERT_NEAR(mv[static_cast<std::size_t>(s)], raw(c, s + 100) / perMv[c], 0.1 / perMv[c]) << "sample " << s;
    }
    EXPECT_EQ(trimmedText(h.signalparam[2].prefilter), "HP:0.05Hz LP:250Hz");
    // The study began 03/14/24 09:41:27, the export's frames at 09:52:10; frame 100 100 ms later.
    EXPECT_EQ(h.startdate_year, 2024);
    EXPECT_EQ(h.startdate_month, 3);
    EXPECT_EQ(h.startdate_day, 14);
    EXPECT_EQ(h.starttime_hour, 9);
    EXPECT_EQ(h.starttime_minute, 52);
    EXPECT_EQ(h.starttime_second, 10);
    // 1000000 units of 100 ns are 0.1 s: frame 100 at 1000 frames a second.
    EXPECT_EQ(h.starttime_subsecond, 1000000);
    EXPECT_STREQ(h.patientcode, "0004711-22");
    EXPECT_EQ(h.birthdate_year, 1957);
    const std::vector<std::string> notes = edfFile.annotations();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "0ms Sampling rate assumed: 1000/s"), notes.end());
    // The caliper is at frame 612 and the export starts at frame 100, so its onset is 612 - 100 =
    // 512 ms.
    EXPECT_NE(std::find(notes.begin(), notes.end(), "512ms caliper 200 ms"), notes.end());
    // The file ends where the recording does, so only these two notes are written.
    EXPECT_EQ(notes.size(), 2u) << "nothing marks an end the file did not have";
}

// Every marker and interval arrives whole, read back by EDFlib: a thousand on 2.6 s, texts of
// more than 40 bytes in UTF-8; too many for the frames is a refusal that says how many.
TEST_F(ExportFiles, EdfHoldsEveryAnnotationWholeOrIsRefused) {
    // Mixes two- and three-byte UTF-8 letters with 60 plain ones, so the text needs more than 80
    // bytes.
    const std::string longText = "Ablation \xC3\xB6n " + std::string(60, 'x') + " \xE5\xBF\x83\xE6\x88\xBF \xC3\x9F";
    job.annotations.clear();
    // 1000 markers at frames 0, 2, ... 1998, all inside the 2600 frames.
    for (int i = 0; i < 1000; ++i) job.annotations.push_back({i * 2, 0, "m" + std::to_string(i)});
    job.annotations.push_back({1500, 300, longText});
    std::string error;
    ASSERT_TRUE(edf(path("many.edf"), error)) << error;
    {
        EdfReading edfFile(path("many.edf"));
        ASSERT_EQ(edfFile.opened, 0);
        ASSERT_EQ(edfFile.hdr->annotations_in_file, 1001);
        edf_annotation_struct a{};
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(edf_get_annotation(edfFile.hdr->handle, i, &a), 0);
            // At 1000 frames a second, frame i * 2 is i * 2 ms, which is i * 2 * 10000 units of
            // 100 ns.
            ASSERT_EQ(a.onset, i * 2 * 10000LL) << i;
            ASSERT_STREQ(a.annotation, ("m" + std::to_string(i)).c_str());
        }
        ASSERT_EQ(edf_get_annotation(edfFile.hdr->handle, 1000, &a), 0);
        EXPECT_EQ(a.onset, 1500 * 10000LL);
        // 300 frames at 1000 a second are 0.3 s, which is 3000000 units of 100 ns.
        EXPECT_EQ(a.duration_l, 3000000LL);
        EXPECT_EQ(std::string(a.annotation), longText);
        EXPECT_GT(longText.size(), 80u);
    }

    job.to = 2;  // two frames: at most two records, of 64 x 114 bytes of annotations each
    // 1000 texts of 80 bytes, 80000 bytes in all, against 2 x 64 x 114 = 14592 bytes that two
    // records can hold.
    job.annotations.assign(1000, {1, 0, std::string(80, 'w')});
    EXPECT_FALSE(edf(path("crowded.edf"), error));
    EXPECT_NE(error.find("the 1000 annotations of this export"), std::string::npos) << error;
    // A refused export leaves no file at the target.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("crowded.edf"))));
}

// Each case is written and read back: the rate and the frames come back exactly, or the export
// is refused with a reason that names the rate.
TEST_F(ExportFiles, EdfHoldsExactlyTheFramesAtExactlyTheRateOrIsRefused) {
    struct Case {
        int64_t milliRate;
        int64_t from, to;
        int samples;        // per record; 0: refused
        int64_t micros;     // record duration
        const char* names;  // in the refusal
    } cases[] = {
        {1000000, 0, 1, 1, 1000, nullptr},           // one frame: one record of 1 ms
        {1000000, 0, 2600, 650, 650000, nullptr},    // the longest record of 0.1..1 s that divides
        {1000000, 0, 2000, 1000, 1000000, nullptr},  // whole seconds stay 1 s records
        {1000000, 0, 7, 7, 7000, nullptr},
        {2000000, 0, 7, 7, 3500, nullptr},       // 3.5 ms
        {2000000, 0, 1, 1, 500, nullptr},        // 0.5 ms: a duration in microseconds
        {2000500, 0, 2600, 0, 0, "2000.5/s"},    // not a multiple of 4001
        {1, 0, 2600, 0, 0, "0.001/s"},           // a record of 1000 s
        {999999000, 0, 2600, 0, 0, "999999/s"},  // 999999 samples a second: 4 MB records
        {500, 0, 2, 1, 2000000, nullptr},        // 0.5 per second: one frame in 2 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.milliRate) + " " + std::to_string(c.to));
        job.milliRate = c.milliRate;
        job.from = c.from;
        // Clamped to the recording's 2600 frames.
        job.to = std::min<int64_t>(c.to, Frames);
        std::string error;
        const bool written = edf(path("exact.edf"), error);
        if (c.samples == 0) {
            EXPECT_FALSE(written);
            EXPECT_NE(error.find(c.names), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(written) << error;
        EdfReading edfFile(path("exact.edf"));
        ASSERT_EQ(edfFile.opened, 0);
        const edf_hdr_struct& h = *edfFile.hdr;
        EXPECT_EQ(h.signalparam[0].smp_in_datarecord, c.samples);
        // EDFlib reports the record length in units of 100 ns, hence ten per microsecond.
        EXPECT_EQ(h.datarecord_duration, c.micros * 10);
        // Exactly the exported frames: to - from, with no padding to a whole record.
        EXPECT_EQ(h.signalparam[0].smp_in_file, job.to - job.from);
        std::vector<int> digits(static_cast<std::size_t>(job.to - job.from));
        // Channel 3 is read as digital values, so each must equal the raw sample exactly.
        ASSERT_EQ(edfread_digital_samples(h.handle, 3, static_cast<int>(digits.size()), digits.data()),
                  static_cast<int>(digits.size()));
        for (std::size_t s = 0; s < digits.size(); ++s)
            ASSERT_EQ(digits[s], raw(3, job.from + static_cast<int64_t>(s)));
    }
}

// The study's frames from memory; the file "is cut" to cutAt frames at the first read.
class CutWhileRead final : public FrameSource {
public:
    CutWhileRead(const ExportFileBuilder& file, int64_t cutAt) : file_(file), cutAt_(cutAt) {}
    int channelCount() const override { return 4; }
    int64_t frameCount() const override { return Frames; }
    // Reports all frames until the first read, and cutAt_ after it.
    int64_t framesHeld() const override { return held_; }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string&) override {
        // The cut takes effect before any frame is copied, so even the first read is short.
        held_ = cutAt_;
        // The whole requested range is filled with zeros first. Frames at or past held_ stay zero,
        // and the writer has to use framesHeld to leave them out.
        frames.assign(static_cast<std::size_t>((to - from) * 4), 0);
        for (int64_t s = from; s < std::min(to, held_); ++s)
            for (int c = 0; c < 4; ++c)
                frames[static_cast<std::size_t>((s - from) * 4 + c)] =
                    file_.samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)];
        return true;
    }

private:
    const ExportFileBuilder& file_;
    int64_t cutAt_;
    // Starts at Frames, so before the first read the source claims the whole recording.
    int64_t held_ = Frames;
};

// A file that ends before its header says, before the export or while it runs: the export
// ends at its last whole frame and marks it; no frame of zeros is made up.
TEST_F(ExportFiles, AShortFileEndsTheExportAtItsLastWholeFrame) {
    const std::string cut = path("cut.dat");
    const std::vector<unsigned char> bytes = file.bytes();
    // Byte offset in the file at which the samples begin, as the header gives it.
    const std::size_t waveform = static_cast<std::size_t>(std::stoi(file.header.waveformOffset.text()));
    // Keeps the header, 1234 whole frames of 4 channels x 2 bytes, and 5 bytes of a partial frame;
    // the partial frame must not count.
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(waveform + 1234 * 8 + 5));
    std::string error;
    std::unique_ptr<ExportFileFrames> shortFile = ExportFileFrames::open(cut, file.header, error);
    ASSERT_TRUE(shortFile) << error;
    EXPECT_EQ(shortFile->framesHeld(), 1234);
    CutWhileRead cutWhileRead(file, 1500);

    struct Case {
        FrameSource* source;
        int64_t held;
    } cases[] = {{shortFile.get(), 1234}, {&cutWhileRead, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        job.from = 10;
        job.to = Frames;
        // A generic lambda, so each writer lambda below can be passed to it as is.
        const auto viaFile = [&](const std::string& target, auto write) {
            return writeExportFile(target, recording, true, write, error);
        };
        ASSERT_TRUE(viaFile(path("cut.edf"), [&](const std::string& t, std::string& e) {
            return writeEdf(*c.source, job, t, {}, e);
        })) << error;
        EXPECT_TRUE(endedEarly(*c.source, job.to));
        // The note counts from the export's first frame, 10, to the last frame the source holds,
        // held - 1.
        EXPECT_NE(endedEarlyText(*c.source, job.from).find("frames 10 to " + std::to_string(c.held - 1)),
                  std::string::npos);
        {
            EdfReading edfFile(path("cut.edf"));
            ASSERT_EQ(edfFile.opened, 0);
            const edf_hdr_struct& h = *edfFile.hdr;
            ASSERT_EQ(h.signalparam[0].smp_in_file, c.held - 10);
            std::vector<int> digits(static_cast<std::size_t>(c.held - 10));
            ASSERT_EQ(edfread_digital_samples(h.handle, 0, static_cast<int>(digits.size()), digits.data()),
                      static_cast<int>(digits.size()));
            for (std::size_t s = 0; s < digits.size(); ++s) ASSERT_EQ(digits[s], raw(0, 10 + static_cast<int64_t>(s)));
            const std::vector<std::string> notes = edfFile.annotations();
            // The last frame, held - 1, is held - 1 - 10 = held - 11 frames after the first
            // exported one, i.e. held - 11 ms at 1000 a second.
            EXPECT_NE(std::find(notes.begin(), notes.end(),
                                std::to_string(c.held - 11) + "ms Recording file ends after this frame"),
                      notes.end());
        }
        ASSERT_TRUE(viaFile(path("cut.csv"), [&](const std::string& t, std::string& e) {
            return writeCsv(*c.source, job, true, t, {}, e);
        })) << error;
        std::istringstream in(bytesOf(path("cut.csv")));
        std::string line, last;
        int64_t lines = 0;
        // Reads the header line first, then counts every line after it and keeps the last.
        for (std::getline(in, line); std::getline(in, line); ++lines) last = line;
        // held - 10 rows of samples, plus one comment line.
        EXPECT_EQ(lines, c.held - 10 + 1);
        EXPECT_EQ(last.rfind("# the recording's file ends after this frame (frame " + std::to_string(c.held - 1), 0),
                  0u)
            << last;
    }

    // Nothing at all from past the end.
    job.from = 1300;
    // These writers are called directly, with no writeExportFile around them.
    EXPECT_FALSE(writeEdf(*shortFile, job, path("none.edf"), {}, error));
    EXPECT_NE(error.find("ends after 1234 of the 2600 frames"), std::string::npos) << error;
    // The CSV writer also refuses when no frame can be exported.
    EXPECT_FALSE(writeCsv(*shortFile, job, false, path("none.csv"), {}, error));
}

// frameClockTime gives the date and time of a frame. It counts from the export start if that
// parses, and from the study time if not. An export start earlier in the day than the study time
// falls on the next day.
TEST(StudyClock, TheFirstFramesClockTimeComesFromTheExportStart) {
    struct Case {
        const char *date, *studyTime, *exportStart;
        int64_t frame, milliRate;
        bool known;
        int year, month, day, hour, minute, second, subsecond;
    } cases[] = {
        {"03/14/24", "09:41:27", "09:52:10", 0, 1000000, true, 2024, 3, 14, 9, 52, 10, 0},
        {"03/14/24", "09:41:27", "09:52:10", 1500, 2000000, true, 2024, 3, 14, 9, 52, 10, 7500000},
        {"03/14/24", "09:41:27", "", 100, 1000000, true, 2024, 3, 14, 9, 41, 27, 1000000},  // no export start
        {"03/14/24", "09:41:27", "later", 0, 1000000, true, 2024, 3, 14, 9, 41, 27, 0},
        {"02/28/24", "23:50:00", "00:10:05", 0, 1000000, true, 2024, 2, 29, 0, 10, 5, 0},  // past midnight
        {"12/31/99", "23:59:00", "00:00:01", 0, 1000000, true, 2000, 1, 1, 0, 0, 1, 0},
        {"03/14/24", "", "09:52:10", 0, 1000000, true, 2024, 3, 14, 9, 52, 10, 0},  // no study time
        {"03/14/24", "", "", 0, 1000000, false, 0, 0, 0, 0, 0, 0, 0},
        {"", "09:41:27", "09:52:10", 0, 1000000, false, 0, 0, 0, 0, 0, 0, 0},
        {"03/14/24", "09:41:27", "23:59:59", 2000, 1000000, true, 2024, 3, 15, 0, 0, 1, 0},  // frames past midnight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.studyTime + " " + c.exportStart);
        ExportHeader h;
        h.studyDate.assign(c.date);
        h.studyTime.assign(c.studyTime);
        h.exportStart.assign(c.exportStart);
        const std::optional<ClockTime> t = frameClockTime(h, c.frame, c.milliRate);
        ASSERT_EQ(t.has_value(), c.known);
        if (!t) continue;
        EXPECT_EQ((std::vector<int>{t->year, t->month, t->day, t->hour, t->minute, t->second, t->subsecond}),
                  (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second, c.subsecond}));
    }
}

// One Latin-1 text: UTF-8 for CSV, the page and the window, the plain letters for EDF+.
TEST(FileTexts, ReadAsLatin1WrittenAsUtf8OrPlainAscii) {
    const struct {
        const char *latin1, *utf8, *ascii;
    } cases[] = {
        {"M\xFCller", "M\xC3\xBCller", "Muller"}, {"V\xE9" "1", "V\xC3\xA9" "1", "Ve1"},
        {"\xC7\xF1\xD8", "\xC3\x87\xC3\xB1\xC3\x98", "CnO"},  {"\xDF\xB5\xE6", "\xC3\x9F\xC2\xB5\xC3\xA6", "___"},
        {"a\tb\x7F", "a\tb\x7F", "a_b_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileTextUtf8(c.latin1), c.utf8) << c.ascii;
        EXPECT_EQ(printableAscii(c.latin1), c.ascii);
    }
}

// A cell that starts with =, +, -, @, a tab or a carriage return gets a leading apostrophe, unless
// the whole cell is a number. An "=" or "-" after the first character is left alone.
TEST(CsvTextCell, NeutralisesFormulasAndLeavesNumbersAndNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+SUM(1+1)", "'+SUM(1+1)"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tV1", "'\tV1"},
        {"\rV1", "'\rV1"},
        {"-5", "-5"},
        {"+1.5", "+1.5"},
        {"-", "'-"},
        {"V1", "V1"},
        {"a=b", "a=b"},
        {"", ""},
        {"CS 1-2", "CS 1-2"},
    };
    for (const auto& [text, cell] : cases) EXPECT_EQ(csvTextCell(text), cell) << text;
}

// Picks the samples per record that divide the frames exactly. Records of 0.1 to 1 s are
// preferred, the longest first, then shorter, then longer, and no record may pass about a
// megabyte.
TEST(EdfRecordShape, PrefersRecordsOfATenthToOneSecondThenShorterThenLonger) {
    struct Case {
        int64_t milliRate, frames;
        int channels;
        int samples;
        int64_t micros;
    } cases[] = {
        {1000000, 12345, 16, 823, 823000},
        {1000000, 20011, 16, 1, 1000},  // 20011 is a prime
        {1000000, 100000, 80, 1000, 1000000},
        {8000000, 16000, 80, 4000, 500000},
        {8000000, 16000, 200, 2000, 250000},  // a megabyte of record at most
        {1000000000, 2600, 80, 2600, 2600},   // a million a second: records of 2.6 ms
        {2000500, 8002, 16, 4001, 2000000},   // 2000.5 per second: 4001 frames in 2 s
        {250, 10, 1, 1, 4000000},             // 0.25 per second: no record of a second or less
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.milliRate) + " " + std::to_string(c.frames));
        std::string why;
        const std::optional<EdfRecordShape> shape = edfRecordShape(c.milliRate, c.channels, c.frames, why);
        ASSERT_TRUE(shape) << why;
        EXPECT_EQ(shape->samplesPerRecord, c.samples);
        EXPECT_EQ(shape->durationMicro, c.micros);
        // The records hold exactly the frames, with no padding.
        EXPECT_EQ(shape->records * shape->samplesPerRecord, c.frames);
    }
}

// Slash dates read as month/day, dotted ones as day/month, and two-digit years as 20xx or 19xx (24
// and 86 here). A time without seconds gets second 0. An impossible date or hour, an empty field
// or text that is not a date is refused.
TEST(StudyStart, ReadsTheHeadersStudyDatesAndRefusesTheRest) {
    struct Case {
        const char *date, *time;
        bool known;
        int year, month, day, second;
    } cases[] = {
        {"03/14/24", "09:41:27", true, 2024, 3, 14, 27}, {"12/31/1999", "23:59", true, 1999, 12, 31, 0},
        {"2001-02-03", "01:02:03", true, 2001, 2, 3, 3}, {"03.02.86", "01:02:03", true, 1986, 2, 3, 3},
        {"02/30/24", "09:41:27", false, 0, 0, 0, 0},     {"03/14/1984", "09:41:27", false, 0, 0, 0, 0},
        {"03/14/24", "25:00:00", false, 0, 0, 0, 0},     {"", "", false, 0, 0, 0, 0},
        {"today", "09:41", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        ExportHeader h;
        h.studyDate.assign(c.date);
        h.studyTime.assign(c.time);
        const std::optional<ClockTime> start = studyStart(h);
        ASSERT_EQ(start.has_value(), c.known);
        if (!start) continue;
        EXPECT_EQ(start->year, c.year);
        EXPECT_EQ(start->month, c.month);
        EXPECT_EQ(start->day, c.day);
        EXPECT_EQ(start->second, c.second);
    }
    // Past midnight into a leap day.
    const ClockTime late = clockAfter({2024, 2, 28, 23, 59, 59, 0}, 1500, 1000000);
    EXPECT_EQ(late.month, 2);
    EXPECT_EQ(late.day, 29);
    EXPECT_EQ(late.hour, 0);
    EXPECT_EQ(late.second, 0);
    EXPECT_EQ(late.subsecond, 5000000);
}

TEST_F(ExportFiles, AnonymisedFilesHoldNothingOfThePatientOrStudy) {
    job.anonymize = true;
    std::string error;
    ASSERT_TRUE(edf(path("anon.edf"), error)) << error;
    ASSERT_TRUE(csv(path("anon.csv"), false, error)) << error;
    {
        EdfReading edfFile(path("anon.edf"));
        ASSERT_EQ(edfFile.opened, 0);
        // The anonymised start date is 1 January 1985, whatever the study's date was.
        EXPECT_EQ(edfFile.hdr->startdate_year, 1985);
        EXPECT_EQ(edfFile.hdr->startdate_month, 1);
        EXPECT_EQ(edfFile.hdr->startdate_day, 1);
    }
    const std::string edfBytes = bytesOf(path("anon.edf"));
    // Bytes 8 to 15 begin the EDF patient field, and bytes 168 to 175 hold the start date.
    EXPECT_EQ(edfBytes.substr(8, 8), "X X X X ");
    EXPECT_EQ(edfBytes.substr(168, 8), "01.01.85");
    const ExportHeader& h = file.header;
    // Every text of the header that says who or when, and the forms EDF+ would give them.
    const std::string identifying[] = {h.hospitalId.text(), h.firstName.text(), h.lastName.text(), h.birthDate.text(),
                                       h.studyId.text(), h.protocolId.text(), h.studyDate.text(), h.studyTime.text(),
                                       "19-JUL-1957", "SVT_INDUCTION", "14-MAR-2024", "14.03.24", "09.41.27"};
    for (const std::string& out : {edfBytes, bytesOf(path("anon.csv"))})
        for (const std::string& text : identifying) EXPECT_EQ(out.find(text), std::string::npos) << text;
}

// Minimal CSV splitter: quotes toggle a quoted field, a doubled quote inside one gives one quote,
// and commas split only outside quotes. It starts with one field, so an empty line gives one empty
// field.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TEST_F(ExportFiles, CsvParsesBackToTheRawSamples) {
    // Checks both forms: values in mV (false) and raw units (true).
    for (const bool rawValues : {false, true}) {
        SCOPED_TRACE(rawValues);
        job.from = 5;
        job.to = 2005;
        std::string error;
        ASSERT_TRUE(csv(path("out.csv"), rawValues, error)) << error;
        std::istringstream in(bytesOf(path("out.csv")));
        std::string line;
        std::getline(in, line);
        // Each line ends in CR LF; getline removes only the LF.
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        // Unlike the EDF labels, the CSV header leaves the two "II" columns the same; the long
        // name is cut at the same length.
        EXPECT_EQ(line, "time_s,\"II\",\"II\",\"A lead with a lo\",\"He said \"\"x\"\", ok\"");
        EXPECT_EQ(csvFields(line)[4], "He said \"x\", ok");
        const double perMv[] = {6880, 17200, 6880, 6880};
        int64_t s = 5;
        for (; std::getline(in, line); ++s) {
            line.pop_back();
            const std::vector<std::string> f = csvFields(line);
            ASSERT_EQ(f.size(), 5u);
            // The time counts from frame 0 of the recording, not from the export start: frame 5 is
            // 0.005 s.
            ASSERT_DOUBLE_EQ(std::stod(f[0]), static_cast<double>(s) / 1000);
            for (int c = 0; c < 4; ++c) {
                const double value = std::stod(f[static_cast<std::size_t>(c) + 1]);
                // A value in mV times the calibration must round back to the raw sample.
                ASSERT_EQ(std::lround(rawValues ? value : value * perMv[c]), raw(c, s)) << line;
            }
        }
        // Exactly frames 5 to 2004 were written.
        EXPECT_EQ(s, 2005);
    }
}

TEST_F(ExportFiles, RefusesTheRecordingAndBadPlacesAndLeavesNothingBehind) {
    // A symbolic link and a hard link to the recording, plus a FIFO, so the export must know the
    // recording by file identity, not by path, and refuse files that are not regular.
    const std::string symlinkPath = path("link.edf"), hardPath = path("hard.edf"), fifo = path("pipe.csv");
    ASSERT_EQ(::symlink(recording.c_str(), symlinkPath.c_str()), 0);
    ASSERT_EQ(::link(recording.c_str(), hardPath.c_str()), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string before = bytesOf(recording);
    // Taken after the links and the FIFO exist, so any file a refused export leaves behind shows
    // up in the comparison.
    const QStringList entries = folder();
    struct Case {
        std::string target;
        const char* says;
    } cases[] = {
        {recording, "open recording"},
        {symlinkPath, "open recording"},
        {hardPath, "open recording"},
        {fifo, "not a regular file"},
        {dir.path().toStdString(), "folder"},
        {path("no such folder/out.edf"), "does not exist"},
        {"/proc/velundia-export.edf", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::string error;
        EXPECT_FALSE(edf(c.target, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_FALSE(csv(c.target, false, error));
    }
    // No refused export touched the recording or left anything in the folder.
    EXPECT_EQ(bytesOf(recording), before);
    EXPECT_EQ(folder(), entries);

    // An existing file that holds an export recording is replaced only when asked to; a failing
    // or cancelled writer leaves the old one and no temporary file.
    const std::string old = path("old.csv");
    // old.csv gets a copy of the recording's bytes, and the false below refuses to replace it
    // because it already exists.
    std::ofstream(old, std::ios::binary) << before;
    std::string error;
    EXPECT_FALSE(writeExportFile(old, recording, false, [](const std::string&, std::string&) { return true; }, error));
    EXPECT_NE(error.find("already exists"), std::string::npos);
    std::ofstream(old) << "old";
    EXPECT_FALSE(writeExportFile(
        old, recording, true,
        [&](const std::string& t, std::string& e) { return writeCsv(*frames, job, false, t, [](int64_t, int64_t) { return false; }, e); },
        error));
    EXPECT_EQ(error, "the export was cancelled");
    EXPECT_EQ(bytesOf(old), "old");
    // The one new entry is old.csv itself, so no temporary file was left behind.
    EXPECT_EQ(folder().size(), entries.size() + 1);
}

}  // namespace
}  // namespace velundia
