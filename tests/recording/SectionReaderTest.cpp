// Sections of a long recording are read from the channel-interleaved frames of the file, one
// bulk read each, into the same store the first section fills.
#include "recording/ExportFileBuilder.h"
#include "recording/ExportReader.h"
#include "recording/SectionReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velundia {
namespace {

// A value no two (channel, frame) pairs of the test files share.
int16_t sampleOf(int channel, int64_t frame) {
    // Frame times 7 plus channel times 4099, taken mod 65536 and shifted down by 32768, lands in
    // -32768..32767 for the non-negative frames and channels used here.
    return static_cast<int16_t>((frame * 7 + channel * 4099) % 65536 - 32768);
}

struct LongFile {
    std::vector<unsigned char> bytes;
    Recording recording;  // the store as the open of the file leaves it
};

// The header declares `declared` frames but only `written` frames are encoded; if the open yields
// no file, the install is skipped and recording stays as constructed.
LongFile makeLongFile(int channels, int declared, int written) {
    auto b = ExportFileBuilder::standard(channels, declared);
    for (int c = 0; c < channels; ++c) {
        auto& row = b.samples[static_cast<std::size_t>(c)];
        row.resize(static_cast<std::size_t>(written));
        for (int s = 0; s < written; ++s) row[static_cast<std::size_t>(s)] = sampleOf(c, s);
    }
    LongFile file;
    file.bytes = b.bytes();
    ReadResult opened = readExportBytes(file.bytes.data(), file.bytes.size());
    LeadSettings leads;
    if (opened.file) installExportFile(std::move(*opened.file), file.recording, leads);
    return file;
}

// The layout comes from the recording and the real byte count, so a file shorter than its header
// is seen as such; the default order sends each store row to the same file channel.
SectionRead readFromBytes(const LongFile& file, int64_t start, SampleMatrix& out,
                          const std::array<int32_t, MaxChannels>& order = Recording::identityChannels()) {
    MemoryByteSource source(file.bytes.data(), file.bytes.size());
    return readSection(source, sectionLayout(file.recording, static_cast<int64_t>(file.bytes.size())), start, order, out);
}

TEST(SectionReader, EverySampleOfEverySectionComesFromItsFrame) {
    const LongFile file = makeLongFile(3, 25000, 25000);
    for (const int64_t start : {int64_t{0}, int64_t{1}, int64_t{12345}, int64_t{15000}, int64_t{24999}}) {
        SCOPED_TRACE(start);
        auto samples = std::make_unique<SampleMatrix>();
        const SectionRead read = readFromBytes(file, start, *samples);
        ASSERT_EQ(read.outcome, SectionOutcome::Loaded) << read.message;
        // A section holds up to 10000 frames: from 24999 only 1 remains, and from 15000 a full
        // 10000.
        ASSERT_EQ(read.loaded, std::min<int64_t>(10000, 25000 - start));
        // The whole store is checked, so cells outside the three channels and the loaded frames
        // must hold 0; FAIL stops at the first wrong cell rather than reporting every one.
        for (int c = 0; c < MaxChannels; ++c)
            for (int s = 0; s < MaxSamples; ++s) {
                const int16_t expected = c < 3 && s < read.loaded ? sampleOf(c, start + s) : 0;
                if (samples->at(c, s) != expected) FAIL() << "channel " << c << " sample " << s;
            }
    }
    // The first section is the store the open fills.
    SampleMatrix first;
    // Reading from frame 0 must give the same samples that the open put in the recording's store.
    readFromBytes(file, 0, first);
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < MaxSamples; ++s) ASSERT_EQ(first.at(c, s), file.recording.sampleMatrix.at(c, s));
}

TEST(SectionReader, ChannelsArriveInTheStoreOrder) {
    const LongFile file = makeLongFile(3, 15000, 15000);
    auto order = Recording::identityChannels();
    // order[row] names the file channel for that store row: row 0 gets channel 2, row 1 gets
    // channel 0 and row 2 gets channel 1.
    order[0] = 2;
    order[1] = 0;
    order[2] = 1;
    SampleMatrix samples;
    ASSERT_TRUE(readFromBytes(file, 11000, samples, order).accepted());
    // From 11000 in a 15000-frame file, 4000 frames remain.
    for (int s = 0; s < 4000; ++s) {
        ASSERT_EQ(samples.at(0, s), sampleOf(2, 11000 + s));
        ASSERT_EQ(samples.at(1, s), sampleOf(0, 11000 + s));
        ASSERT_EQ(samples.at(2, s), sampleOf(1, 11000 + s));
    }
}

TEST(SectionReader, AFileShorterThanItsHeaderSaysSo) {
    // The header declares 30000 frames; the file holds 20000 and half a frame more.
    LongFile file = makeLongFile(2, 30000, 20000);
    // Two channels make 4-byte frames, so these two bytes are half a frame and framesInFile rounds
    // down to 20000.
    file.bytes.push_back(0x11);
    file.bytes.push_back(0x22);
    const SectionLayout layout = sectionLayout(file.recording, static_cast<int64_t>(file.bytes.size()));
    EXPECT_EQ(layout.framesInFile, 20000);
    EXPECT_EQ(layout.available(), 20000);

    // loaded follows the declared 30000 frames and present follows the frames actually in the
    // file: from 15000, 10000 are expected and 5000 present; from 29999 only 1 is expected; 30000
    // and -1 are not starts at all.
    const struct Case {
        int64_t start;
        SectionOutcome outcome;
        int32_t loaded;
        int64_t present;
        const char* message;
    } cases[] = {
        {5000, SectionOutcome::Loaded, 10000, 10000, ""},
        {15000, SectionOutcome::LoadedShort, 10000, 5000,
         "the file ended early: 5000 of 10000 expected sample frames were present"},
        {19999, SectionOutcome::LoadedShort, 10000, 1,
         "the file ended early: 1 of 10000 expected sample frames were present"},
        {20000, SectionOutcome::PastEnd, 10000, 0,
         "the section from frame 20000 lies past the end of the file, which holds 20000 of the 30000 frames its "
         "header declares"},
        {29999, SectionOutcome::PastEnd, 1, 0, nullptr},
        {30000, SectionOutcome::NotASection, 0, 0,
         "a section cannot start at frame 30000: the recording has 30000 frames"},
        {-1, SectionOutcome::NotASection, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        SampleMatrix samples;
        samples.row(0)[0] = 4321;  // a store that a refused section must leave alone
        const SectionRead read = readFromBytes(file, c.start, samples);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.loaded, c.loaded);
        EXPECT_EQ(read.framesPresent, c.present);
        if (c.message) {
            EXPECT_EQ(read.message, c.message);
        }
        // Any read that is not accepted must leave the store as it found it.
        if (!read.accepted()) {
            EXPECT_EQ(samples.at(0, 0), 4321);
            continue;
        }
        for (int s = 0; s < MaxSamples; ++s) {
            // Frames before framesPresent come from the file; the rest of the section must be 0.
            const int16_t expected = s < read.framesPresent ? sampleOf(1, c.start + s) : 0;
            ASSERT_EQ(samples.at(1, s), expected) << s;  // the half frame stays 0
        }
    }
}

TEST(SectionReader, InstallingASectionMovesOnlyTheSectionFields) {
    LongFile file = makeLongFile(2, 25000, 25000);
    SampleMatrix samples;
    const SectionRead read = readFromBytes(file, 20000, samples);
    const std::string header = file.recording.header.samplesPerChannel.text();
    // Only sectionStart, loadedSamples and the samples change: 25000 - 20000 leaves 5000 loaded,
    // and the total and the header's declared count stay as the open set them.
    installSection(std::move(samples), read, 20000, file.recording);
    EXPECT_EQ(file.recording.sectionStart, 20000);
    EXPECT_EQ(file.recording.loadedSamples, 5000);
    EXPECT_EQ(file.recording.totalSamples, 25000);
    EXPECT_EQ(file.recording.header.samplesPerChannel.text(), header);
    EXPECT_EQ(file.recording.sampleMatrix.at(1, 4999), sampleOf(1, 24999));
}

// A sparse file of 80 channels and 30 million frames, 4.8 GB: frames past 4 GiB are reached with
// 64-bit offsets. Only the header, the records and one section's bytes are really written.
TEST(SectionReader, ReadsPastFourGibibytesOfASparseFile) {
    constexpr int Channels = 80;
    constexpr int Frames = 30000000;
    // 29990000, the start of the last full section.
    constexpr int64_t Start = Frames - 10000;
    // Header and records of the long file, without its frames.
    auto shape = ExportFileBuilder::standard(Channels, 0);
    // Declares 30 million frames, right-aligned in 8 characters, in the header of an otherwise
    // frameless file.
    shape.header.samplesPerChannel.assign(ExportFileBuilder::rightAligned(Frames, 8));
    const auto start = shape.bytes();
    const int64_t waveform = static_cast<int64_t>(start.size());
    // 2 bytes times 80 channels times 30 million frames is 4.8e9 bytes of frames.
    const int64_t size = waveform + int64_t{2} * Channels * Frames;
    // The section's first byte lies past 2^32 (waveform plus 4798400000), so the read needs
    // offsets wider than 32 bits.
    ASSERT_GT(waveform + Start * 2 * Channels, int64_t{1} << 32);

    const std::string path = (std::filesystem::path(::testing::TempDir()) / "sparse-long.dat").string();
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Only the header and the records are written at the front.
    ASSERT_EQ(::pwrite(fd, start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
    std::vector<unsigned char> section(static_cast<std::size_t>(10000) * 2 * Channels);
    for (int f = 0; f < 10000; ++f)
        for (int c = 0; c < Channels; ++c) {
            const auto v = static_cast<uint16_t>(sampleOf(c, Start + f));
            // Samples are stored low byte first, two bytes each, with the channels interleaved
            // within a frame.
            section[(static_cast<std::size_t>(f) * Channels + c) * 2] = static_cast<unsigned char>(v & 0xFF);
            section[(static_cast<std::size_t>(f) * Channels + c) * 2 + 1] = static_cast<unsigned char>(v >> 8);
        }
    ASSERT_EQ(::pwrite(fd, section.data(), section.size(), static_cast<off_t>(waveform + Start * 2 * Channels)),
              static_cast<ssize_t>(section.size()));
    // Extending to the full size leaves the gap unwritten; it reads back as zeros, so only the
    // front and the last section hold real data.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);

    ReadResult opened = readExportFile(path);
    ASSERT_TRUE(opened.accepted()) << opened.message;
    Recording recording;
    LeadSettings leads;
    installExportFile(std::move(*opened.file), recording, leads);
    // The frame count derived from the file length matches the header's 30 million.
    EXPECT_EQ(sectionLayout(recording, size).framesInFile, Frames);

    SampleMatrix samples;
    // Reads the last section by path; its bytes are the only frames actually written.
    const SectionRead read = readSectionFile(path, {}, recording, Start, samples);
    ASSERT_EQ(read.outcome, SectionOutcome::Loaded) << read.message;
    for (int c = 0; c < Channels; ++c)
        for (int f = 0; f < 10000; ++f)
            if (samples.at(c, f) != sampleOf(c, Start + f)) FAIL() << "channel " << c << " frame " << f;
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace velundia
