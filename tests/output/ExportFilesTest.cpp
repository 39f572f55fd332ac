#include "output/CsvExport.h"
#include "output/EdfExport.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileBuilder.h"
#include "recording/ExportFileFrames.h"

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

constexpr int Frames = 2600;  // past one data record of 1000, and not a whole number of them

// Four channels with names that test the labels and the two calibrations, and samples that
// reach both ends of the 16-bit range.
ExportFileBuilder studyFile() {
    ExportFileBuilder b = ExportFileBuilder::standard(4, Frames);
    const char* names[] = {"II   ", "II", "A lead with a long name", "V1"};
    for (int c = 0; c < 4; ++c) b.channels[static_cast<std::size_t>(c)].leadName.assign(names[c]);
    b.channels[1].gain.assign("2mv");
    b.channels[3].leadName.assign("He said \"x\", ok");
    b.channels[2].lowPass.assign("250");
    b.channels[2].highPass.assign("0.05");
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < Frames; ++s)
            b.samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] =
                static_cast<int16_t>(s == 7 ? -32768 : s == 8 ? 32767 : (s * 37 + c * 1001) % 20000 - 10000);
    return b;
}

class ExportFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ExportFileBuilder file = studyFile();
    std::string recording;
    RecordingExport job;
    std::unique_ptr<ExportFileFrames> frames;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        recording = path("study.dat");
        const std::vector<unsigned char> bytes = file.bytes();
        std::ofstream(recording, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        job.header = file.header;
        job.channels = file.channels;
        job.milliRate = 1000 * 1000;
        job.to = Frames;
        std::string error;
        frames = ExportFileFrames::open(recording, file.header, error);
        ASSERT_TRUE(frames) << error;
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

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
    int16_t raw(int channel, int64_t s) const {
        return file.samples[static_cast<std::size_t>(channel)][static_cast<std::size_t>(s)];
    }
    std::string bytesOf(const std::string& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
};

std::string trimmedText(const char* text) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

struct EdfReading {
    std::unique_ptr<edf_hdr_struct> hdr = std::make_unique<edf_hdr_struct>();
    int opened = -1;
    explicit EdfReading(const std::string& p) { opened = edfopen_file_readonly(p.c_str(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS); }
    ~EdfReading() {
        if (opened == 0) edfclose_file(hdr->handle);
    }
    std::vector<std::string> annotations() const {
        std::vector<std::string> texts;
        for (long long i = 0; i < hdr->annotations_in_file; ++i) {
            edf_annotation_struct a{};
            edf_get_annotation(hdr->handle, static_cast<int>(i), &a);
            texts.push_back(std::to_string(a.onset / 10000) + "ms " + a.annotation);
        }
        return texts;
    }
};

TEST_F(ExportFiles, EdfReadsBackChannelByChannelInMillivolts) {
    job.from = 100;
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
    const double perMv[] = {6880, 17200, 6880, 6880};
    for (int c = 0; c < 4; ++c) {
        const edf_param_struct& p = h.signalparam[c];
        SCOPED_TRACE(c);
        EXPECT_EQ(trimmedText(p.label), labels[c]);
        EXPECT_EQ(trimmedText(p.physdimension), "mV");
        EXPECT_EQ(p.dig_min, -32768);
        EXPECT_EQ(p.dig_max, 32767);
        EXPECT_EQ(p.smp_in_datarecord * EDFLIB_TIME_DIMENSION / h.datarecord_duration, 1000);
        std::vector<double> mv(static_cast<std::size_t>(p.smp_in_file));
        ASSERT_EQ(edfread_physical_samples(h.handle, c, static_cast<int>(mv.size()), mv.data()),
                  static_cast<int>(mv.size()));
        ASSERT_GE(mv.size(), static_cast<std::size_t>(Frames - 100));
        // The header's 8-character physical range puts the scale within a tenth of a raw unit.
        for (int64_t s = 0; s < Frames - 100; ++s)
            ASSERT_NEAR(mv[static_cast<std::size_t>(s)], raw(c, s + 100) / perMv[c], 0.1 / perMv[c]) << "sample " << s;
    }
    EXPECT_EQ(trimmedText(h.signalparam[2].prefilter), "HP:0.05Hz LP:250Hz");
    // The study began 03/14/24 09:41:27; the export 100 ms later.
    EXPECT_EQ(h.startdate_year, 2024);
    EXPECT_EQ(h.startdate_month, 3);
    EXPECT_EQ(h.startdate_day, 14);
    EXPECT_EQ(h.starttime_second, 27);
    EXPECT_EQ(h.starttime_subsecond, 1000000);
    EXPECT_STREQ(h.patientcode, "0004711-22");
    EXPECT_EQ(h.birthdate_year, 1957);
    const std::vector<std::string> notes = edfFile.annotations();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "0ms Sampling rate assumed: 1000/s"), notes.end());
    EXPECT_NE(std::find(notes.begin(), notes.end(), "512ms caliper 200 ms"), notes.end());
    EXPECT_NE(std::find(notes.begin(), notes.end(),
                        "2500ms End of recording; zeros follow"),
              notes.end());
}

TEST_F(ExportFiles, EdfKeepsAFractionalRateExact) {
    job.milliRate = 2000500;  // 2000.5 per second: 4001 samples in 2 s
    std::string error;
    ASSERT_TRUE(edf(path("frac.edf"), error)) << error;
    EdfReading edfFile(path("frac.edf"));
    ASSERT_EQ(edfFile.opened, 0);
    EXPECT_EQ(edfFile.hdr->signalparam[0].smp_in_datarecord, 4001);
    EXPECT_EQ(edfFile.hdr->datarecord_duration, 2 * EDFLIB_TIME_DIMENSION);
    EXPECT_GE(edfFile.hdr->signalparam[0].smp_in_file, Frames);
}

TEST(EdfRecordShape, GivesTheRateExactlyWhereARecordCanHoldIt) {
    struct Case {
        int64_t milliRate;
        int channels;
        int samples, duration;
        bool exact;
    } cases[] = {
        {1000000, 16, 1000, 100000, true},   {2000500, 16, 4001, 200000, true},
        {500, 1, 1, 200000, true},           {8000000, 80, 4000, 50000, true},
        {500001, 4, 500, 100000, false},     {1000000000, 80, 6250, 625, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliRate);
        const EdfRecordShape shape = edfRecordShape(c.milliRate, c.channels);
        EXPECT_EQ(shape.samplesPerRecord, c.samples);
        EXPECT_EQ(shape.duration, c.duration);
        EXPECT_EQ(shape.exact, c.exact);
    }
}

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
        const std::optional<EdfStart> start = studyStart(h);
        ASSERT_EQ(start.has_value(), c.known);
        if (!start) continue;
        EXPECT_EQ(start->year, c.year);
        EXPECT_EQ(start->month, c.month);
        EXPECT_EQ(start->day, c.day);
        EXPECT_EQ(start->second, c.second);
    }
    // Past midnight into a leap day.
    const EdfStart late = edfStartAfter({2024, 2, 28, 23, 59, 59, 0}, 1500, 1000000);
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
        EXPECT_EQ(edfFile.hdr->startdate_year, 1985);
        EXPECT_EQ(edfFile.hdr->startdate_month, 1);
        EXPECT_EQ(edfFile.hdr->startdate_day, 1);
    }
    const std::string edfBytes = bytesOf(path("anon.edf"));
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
    for (const bool rawValues : {false, true}) {
        SCOPED_TRACE(rawValues);
        job.from = 5;
        job.to = 2005;
        std::string error;
        ASSERT_TRUE(csv(path("out.csv"), rawValues, error)) << error;
        std::istringstream in(bytesOf(path("out.csv")));
        std::string line;
        std::getline(in, line);
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        EXPECT_EQ(line, "time_s,\"II\",\"II\",\"A lead with a lo\",\"He said \"\"x\"\", ok\"");
        EXPECT_EQ(csvFields(line)[4], "He said \"x\", ok");
        const double perMv[] = {6880, 17200, 6880, 6880};
        int64_t s = 5;
        for (; std::getline(in, line); ++s) {
            line.pop_back();
            const std::vector<std::string> f = csvFields(line);
            ASSERT_EQ(f.size(), 5u);
            ASSERT_DOUBLE_EQ(std::stod(f[0]), static_cast<double>(s) / 1000);
            for (int c = 0; c < 4; ++c) {
                const double value = std::stod(f[static_cast<std::size_t>(c) + 1]);
                ASSERT_EQ(std::lround(rawValues ? value : value * perMv[c]), raw(c, s)) << line;
            }
        }
        EXPECT_EQ(s, 2005);
    }
}

TEST_F(ExportFiles, RefusesTheRecordingAndBadPlacesAndLeavesNothingBehind) {
    const std::string symlinkPath = path("link.edf"), hardPath = path("hard.edf"), fifo = path("pipe.csv");
    ASSERT_EQ(::symlink(recording.c_str(), symlinkPath.c_str()), 0);
    ASSERT_EQ(::link(recording.c_str(), hardPath.c_str()), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string before = bytesOf(recording);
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
    EXPECT_EQ(bytesOf(recording), before);
    EXPECT_EQ(folder(), entries);

    // An existing file that holds an export recording is replaced only when asked to; a failing
    // or cancelled writer leaves the old one and no temporary file.
    const std::string old = path("old.csv");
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
    EXPECT_EQ(folder().size(), entries.size() + 1);
}

}  // namespace
}  // namespace velundia
