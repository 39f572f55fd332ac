// EDF, EDF+ and BDF files written here through EDFlib's own writer (as other programs write
// them), opened through the same reader as an export file.
#include "formats/Calibration.h"
#include "formats/ForeignFormats.h"
#include "recording/ExportReader.h"
#include "recording/RecordingBytes.h"
#include "recording/SectionReader.h"

#include <edflib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace velundia {
namespace {

struct Signal {
    std::string label;
    int rate;
    std::string unit;
    double physMin, physMax;
    int digMin, digMax;
    std::function<int(int)> digital;  // the digital value of sample n
};

struct Note {
    long long onset, duration;  // in units of 100 us (EDFlib's writer)
    std::string text;
};

std::string tempPath(const std::string& name) { return ::testing::TempDir() + name; }

void writeEdf(const std::string& path, int type, const std::vector<Signal>& signals, int seconds,
              const std::vector<Note>& notes = {}) {
    const int h = edfopen_file_writeonly(path.c_str(), type, static_cast<int>(signals.size()));
    ASSERT_GE(h, 0);
    for (int s = 0; s < static_cast<int>(signals.size()); ++s) {
        const Signal& g = signals[static_cast<std::size_t>(s)];
        ASSERT_EQ(0, edf_set_samplefrequency(h, s, g.rate));
        ASSERT_EQ(0, edf_set_physical_maximum(h, s, g.physMax));
        ASSERT_EQ(0, edf_set_physical_minimum(h, s, g.physMin));
        ASSERT_EQ(0, edf_set_digital_maximum(h, s, g.digMax));
        ASSERT_EQ(0, edf_set_digital_minimum(h, s, g.digMin));
        ASSERT_EQ(0, edf_set_label(h, s, g.label.c_str()));
        ASSERT_EQ(0, edf_set_physical_dimension(h, s, g.unit.c_str()));
    }
    ASSERT_EQ(0, edf_set_startdatetime(h, 2023, 5, 6, 7, 8, 9));
    ASSERT_EQ(0, edf_set_patientname(h, "Doe-Smithfield-Longname, Annabelle"));
    ASSERT_EQ(0, edf_set_admincode(h, "STUDY-7"));
    // Several notes go into several annotation signals, as other programs write them.
    if (notes.size() > 1) {
        ASSERT_EQ(0, edf_set_number_of_annotation_signals(h, 2));
    }
    for (int second = 0; second < seconds; ++second)
        for (const Signal& g : signals) {
            std::vector<int> record(static_cast<std::size_t>(g.rate));
            for (int k = 0; k < g.rate; ++k) record[static_cast<std::size_t>(k)] = g.digital(second * g.rate + k);
            ASSERT_EQ(0, edfwrite_digital_samples(h, record.data()));
        }
    for (const Note& n : notes) ASSERT_EQ(0, edfwrite_annotation_utf8(h, n.onset, n.duration, n.text.c_str()));
    ASSERT_EQ(0, edfclose_file(h));
}

int wave(int n) { return static_cast<int>(std::lround(20000 * std::sin(n * 0.01))); }

class EdfReader : public ::testing::Test {
protected:
    void SetUp() override { openForeignFormats(); }
};

// Leads at the rate most share; the others and the signals that are no voltage are named as left out.
TEST_F(EdfReader, OpensTheLeadsOfTheCommonRateCalibratedByTheMillivoltRule) {
    const std::string path = tempPath("rates.edf");
    const std::vector<Signal> signals = {
        {"I", 500, "uV", -5000, 5000, -32768, 32767, wave},
        {"Pleth", 500, "%", 0, 100, -32768, 32767, wave},
        {"II", 500, "mV", -2, 2, -2048, 2047, [](int n) { return n % 4096 - 2048; }},
        {"Resp", 25, "uV", -5000, 5000, -32768, 32767, wave},
        {"V1", 500, "uV", -5000, 5000, -32768, 32767, [](int n) { return -wave(n); }},
    };
    writeEdf(path, EDFLIB_FILETYPE_EDFPLUS, signals, 3,
             {{15000, 2500, "Stim"}, {20000, -1, "Mark"}, {20000, -1, "Two at once"}, {25000, 100, "Last"}});

    ReadResult read = readExportFile(path);
    ASSERT_TRUE(read.accepted()) << read.message;
    const ExportFile& file = *read.file;
    ASSERT_EQ(3, file.channelCount);
    EXPECT_EQ(1500, file.totalSamples);
    EXPECT_EQ("I", file.channels[0].leadName.text());
    EXPECT_EQ("II", file.channels[1].leadName.text());
    EXPECT_EQ("V1", file.channels[2].leadName.text());
    EXPECT_EQ("500", file.channels[0].sampling.text());
    EXPECT_EQ("GREEN", file.channels[2].colourName.text());
    EXPECT_EQ("2023-05-06", file.header.studyDate.text());
    EXPECT_EQ("07:08:09", file.header.exportStart.text());
    EXPECT_EQ("STUDY-7", file.header.studyId.text());

    // Each value within the file's own resolution of its physical value, at 80 x 86 (or 80 x 215) a mV.
    for (int c = 0; c < 3; ++c) {
        const Signal& g = signals[static_cast<std::size_t>(c == 0 ? 0 : c == 1 ? 2 : 4)];
        const double perMv = file.channels[static_cast<std::size_t>(c)].gain.text() == "2mv" ? 17200 : 6880;
        const double scale = g.unit == "uV" ? 1e-3 : 1.0;
        const double step = (g.physMax - g.physMin) / (g.digMax - g.digMin);
        for (int n = 0; n < file.loadedSamples; n += 37) {
            const double mv = (g.physMin + (g.digital(n) - g.digMin) * step) * scale;
            EXPECT_NEAR(mv * perMv, file.samples.row(c)[n], 0.5) << g.label << " sample " << n;
        }
    }

    const std::optional<ForeignNotes> notes = foreignNotes(path);
    ASSERT_TRUE(notes);
    EXPECT_EQ("EDF+", notes->format);
    ASSERT_EQ(3u, notes->leftOut.size());
    EXPECT_NE(std::string::npos, notes->leftOut[0].find("Pleth"));
    EXPECT_NE(std::string::npos, notes->leftOut[1].find("Resp: sampled at 25/s"));
    // A text longer than its field is named whole, never cut silently.
    EXPECT_EQ("lastName \"Doe-Smithfield-Longname, Annabelle\" is cut to 26 characters", notes->leftOut[2]);
    ASSERT_EQ(4u, notes->annotations.size());
    EXPECT_EQ(750, notes->annotations[0].frame);
    EXPECT_EQ(125, notes->annotations[0].length);
    EXPECT_EQ("Stim", notes->annotations[0].text);
    EXPECT_EQ(1000, notes->annotations[1].frame);
    EXPECT_EQ(0, notes->annotations[1].length);
    EXPECT_EQ("Two at once", notes->annotations[2].text);
    EXPECT_EQ(1250, notes->annotations[3].frame);
    EXPECT_EQ(5, notes->annotations[3].length);
}

// A second section is read from the file at the frames it starts at.
TEST_F(EdfReader, LaterSectionsReadTheirOwnFrames) {
    const std::string path = tempPath("long.edf");
    writeEdf(path, EDFLIB_FILETYPE_EDFPLUS, {{"I", 1000, "mV", -4, 4, -32768, 32767, [](int n) { return n % 30000; }}},
             25);
    ReadResult read = readExportFile(path);
    ASSERT_TRUE(read.accepted()) << read.message;
    Recording recording;
    LeadSettings leads;
    installExportFile(std::move(*read.file), recording, leads);
    SampleMatrix samples;
    const SectionRead section = readSectionFile(path, read.identity, recording, 15000, samples);
    ASSERT_EQ(SectionOutcome::Loaded, section.outcome) << section.message;
    const double perMv = 6880, step = 8.0 / 65535;
    for (int k = 0; k < section.loaded; k += 101) {
        const int n = 15000 + k;
        EXPECT_NEAR((-4 + (n % 30000 + 32768) * step) * perMv, samples.row(0)[k], 0.5) << n;
    }
}

// Frames come the same whichever way they are asked for: long reads (two halves at once),
// short ones, reads that begin and end inside a data record or inside a sample, and the same
// frames again (kept from before), for a lead taken as it is and for a calibrated one.
TEST_F(EdfReader, FramesAreTheSameHoweverTheyAreRead) {
    const std::string path = tempPath("pieces.edf");
    const auto ramp = [](int n) { return (n * 7) % 55000 - 27500; };
    const auto other = [](int n) { return -((n * 13) % 50000) + 25000; };
    writeEdf(path, EDFLIB_FILETYPE_EDFPLUS,
             {{"I", 1000, "mV", -4, 4, -27520, 27520, ramp},  // the store's own units: 6880 a mV
              {"II", 1000, "uV", -4000, 4000, -32768, 32767, other}},
             40);
    ReadResult read = readExportFile(path);
    ASSERT_TRUE(read.accepted()) << read.message;
    const Calibration second = calibrate(-4000 * 1e-3, 4000 * 1e-3, -32768, 32767);
    ASSERT_FALSE(second.exact);
    ASSERT_EQ(second.gain, read.file->channels[1].gain.text());
    const auto expected = [&](int c, int64_t n) {
        int16_t raw = 0;
        if (c == 0) return static_cast<int16_t>(ramp(static_cast<int>(n)));
        EXPECT_TRUE(second.raw(other(static_cast<int>(n)), raw));
        return raw;
    };
    Recording recording;
    LeadSettings leads;
    installExportFile(std::move(*read.file), recording, leads);
    // The open reads its first section 100 frames at a time.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < recording.loadedSamples; ++k)
            ASSERT_EQ(expected(c, k), recording.sampleMatrix.row(c)[k]) << "opened: lead " << c << " frame " << k;
    for (const int64_t start : {9380, 15000, 30000, 9380, 0, 15000}) {
        SampleMatrix samples;
        const SectionRead section = readSectionFile(path, read.identity, recording, start, samples);
        ASSERT_EQ(SectionOutcome::Loaded, section.outcome) << section.message;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < section.loaded; ++k)
                ASSERT_EQ(expected(c, start + k), samples.row(c)[k]) << "lead " << c << " frame " << start + k;
    }

    // Byte ranges: odd offsets and lengths, within one record, across several, inside a sample.
    const std::unique_ptr<RecordingBytes> bytes = openRecordingBytes(path, read.identity);
    ASSERT_TRUE(bytes->isOpen());
    const int64_t waveform =
        recording.header.waveformOffset.text().empty() ? 0 : std::stoll(recording.header.waveformOffset.text());
    for (const auto& [frame, byte, length] : std::vector<std::tuple<int64_t, int, int>>{
             {0, 0, 4}, {999, 3, 9}, {2047, 1, 4 * 5000 + 1}, {38000, 2, 4 * 1999}, {12345, 1, 1}}) {
        std::vector<unsigned char> got(static_cast<std::size_t>(length));
        const int64_t at = waveform + frame * 4 + byte;
        ASSERT_EQ(got.size(), bytes->readAt(at, got.data(), got.size()));
        for (int b = 0; b < length; ++b) {
            const int64_t offset = frame * 4 + byte + b;
            const auto value = static_cast<uint16_t>(expected(static_cast<int>(offset / 2 % 2), offset / 4));
            ASSERT_EQ(offset % 2 == 0 ? value & 0xff : value >> 8, got[static_cast<std::size_t>(b)])
                << "byte " << offset;
        }
    }
}

// Another file renamed over the recording is refused as an export file's replacement is, even
// though EDFlib keeps the file it opened.
TEST_F(EdfReader, AnotherFileAtThePathIsRefusedAsChanged) {
    const std::string path = tempPath("changing.edf"), other = tempPath("other.edf");
    writeEdf(path, EDFLIB_FILETYPE_EDFPLUS, {{"I", 1000, "mV", -4, 4, -32768, 32767, wave}}, 25);
    writeEdf(other, EDFLIB_FILETYPE_EDFPLUS, {{"I", 1000, "mV", -4, 4, -32768, 32767, [](int) { return 7; }}}, 25);
    ReadResult read = readExportFile(path);
    ASSERT_TRUE(read.accepted()) << read.message;
    Recording recording;
    LeadSettings leads;
    installExportFile(std::move(*read.file), recording, leads);
    SampleMatrix samples;
    ASSERT_EQ(SectionOutcome::Loaded, readSectionFile(path, read.identity, recording, 15000, samples).outcome);

    ASSERT_EQ(0, std::rename(other.c_str(), path.c_str()));
    const SectionRead section = readSectionFile(path, read.identity, recording, 15000, samples);
    EXPECT_EQ(SectionOutcome::ReadError, section.outcome);
    EXPECT_EQ(FileChangedMessage, section.message);
}

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// BDF's 24-bit values: a narrow range at fine steps keeps the finer calibration ("2mv"); a range
// wider than 16 bits is taken, and a value the store cannot hold refuses the read with the
// reason instead of being clipped.
TEST_F(EdfReader, BdfValuesPastSixteenBitsAreRefusedNeverClipped) {
    const std::string quiet = tempPath("quiet.bdf"), loud = tempPath("loud.bdf");
    const auto small = [](int n) { return (n % 200) * 40000 - 4000000; };  // about +-0.7 mV
    const auto large = [](int n) { return n == 300 ? 320000 : n % 50; };   // 10 mV at sample 300
    writeEdf(quiet, EDFLIB_FILETYPE_BDFPLUS, {{"HIS d", 1000, "uV", -1500, 1500, -8388608, 8388607, small}}, 2);
    writeEdf(loud, EDFLIB_FILETYPE_BDFPLUS, {{"HIS d", 1000, "uV", -262144, 262143, -8388608, 8388607, large}}, 2);

    ReadResult read = readExportFile(quiet);
    ASSERT_TRUE(read.accepted()) << read.message;
    EXPECT_EQ("2mv", read.file->channels[0].gain.text());
    const double step = 3000.0 / (8388607.0 + 8388608.0) * 1e-3;
    for (int n = 0; n < 2000; n += 7)
        EXPECT_NEAR((-1.5 + (small(n) + 8388608.0) * step) * 17200, read.file->samples.row(0)[n], 0.5) << n;

    read = readExportFile(loud);
    EXPECT_EQ(ReadOutcome::Refused, read.outcome);
    EXPECT_NE(std::string::npos, read.message.find("at frame 300")) << read.message;
    EXPECT_NE(std::string::npos, read.message.find("not shown clipped")) << read.message;

    // Only the frames asked for decide: the first 100 read (though more are read on with them),
    // the first 400 are refused at that value.
    const Calibration loudLead = calibrate(-262144 * 1e-3, 262143 * 1e-3, -8388608, 8388607);
    for (const int frames : {100, 400}) {
        const std::unique_ptr<RecordingBytes> source = openRecordingBytes(loud);
        ASSERT_TRUE(source->isOpen());
        std::vector<unsigned char> bytes(2 * static_cast<std::size_t>(frames));
        const std::size_t got = source->readAt(source->identity().size - 2 * 2000, bytes.data(), bytes.size());
        if (frames == 400) {
            EXPECT_TRUE(source->failed());
            EXPECT_NE(std::string::npos, source->failureMessage().find("at frame 300")) << source->failureMessage();
            continue;
        }
        ASSERT_EQ(bytes.size(), got) << source->failureMessage();
        for (int n = 0; n < frames; ++n) {
            int16_t raw = 0;
            ASSERT_TRUE(loudLead.raw(large(n), raw));
            EXPECT_EQ(static_cast<uint16_t>(raw), bytes[2 * n] + 256 * bytes[2 * n + 1]) << n;
        }
    }
}

// EDF+D: refused with the reason, never shown with its pieces joined.
TEST_F(EdfReader, DiscontinuousRecordingsAreRefusedWithTheReason) {
    const std::string path = tempPath("discontinuous.edf");
    writeEdf(path, EDFLIB_FILETYPE_EDFPLUS, {{"I", 100, "uV", -100, 100, -32768, 32767, wave}}, 2);
    std::vector<char> bytes = fileBytes(path);
    std::copy_n("EDF+D", 5, bytes.begin() + 192);  // the reserved field says so
    writeBytes(path, bytes);
    const ReadResult read = readExportFile(path);
    EXPECT_EQ(ReadOutcome::Refused, read.outcome);
    EXPECT_NE(std::string::npos, read.message.find("discontinuous")) << read.message;
}

// Damaged files are refused with a reason, never opened as something else and never a crash.
TEST_F(EdfReader, DamagedFilesAreRefusedWithTheReason) {
    const std::string good = tempPath("good.edf");
    writeEdf(good, EDFLIB_FILETYPE_EDFPLUS, {{"I", 100, "uV", -100, 100, -32768, 32767, wave}}, 2);
    const std::vector<char> bytes = fileBytes(good);
    struct Damage {
        const char* name;
        std::function<void(std::vector<char>&)> apply;
    };
    const Damage damages[] = {
        {"header cut short", [](std::vector<char>& b) { b.resize(200); }},
        {"signal count not a number", [](std::vector<char>& b) { b[252] = 'x'; }},
        {"record count wrong", [](std::vector<char>& b) { b[236] = '9'; }},
        {"data cut inside a record", [](std::vector<char>& b) { b.resize(b.size() - 50); }},
        // Two signals (I and the annotations): the first digital maximum at 256 + 2 x 128.
        {"digital range empty", [](std::vector<char>& b) { std::copy_n("-32768  ", 8, b.begin() + 512); }},
    };
    for (const Damage& d : damages) {
        std::vector<char> damaged = bytes;
        d.apply(damaged);
        const std::string path = tempPath("damaged.edf");
        writeBytes(path, damaged);
        const ReadResult read = readExportFile(path);
        EXPECT_EQ(ReadOutcome::Refused, read.outcome) << d.name;
        EXPECT_FALSE(read.message.empty()) << d.name;
    }
}

}  // namespace
}  // namespace velundia
