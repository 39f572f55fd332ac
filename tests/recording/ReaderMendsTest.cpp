// Files the store cannot hold are refused before anything is read into it; files that end early
// load what they hold and say how much was missing.
#include "recording/ByteSource.h"
#include "recording/ExportFileBuilder.h"
#include "recording/ExportReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velundia {
namespace {

// Reads a whole in-memory buffer without a progress callback; every short or damaged file below
// goes through it.
ReadResult readMendedBytes(const std::vector<unsigned char>& bytes) {
    return readExportBytes(bytes.data(), bytes.size());
}

// Each case overwrites one header field and expects a refusal that quotes the field's name, its
// value and the limit it broke. Counts above 80 and below 0 get different wording, and negative
// offsets are refused rather than read as past the end.
TEST(ReaderRefusal, NamesTheFieldItsValueAndTheLimit) {
    const struct Case {
        int field;  // index in file order
        const char* text;
        const char* message;
    } cases[] = {
        {15, "  93", "number of exported channels is 93; at most 80 channels can be read"},
        {15, "  81", "number of exported channels is 81; at most 80 channels can be read"},
        {15, "9999", "number of exported channels is 9999; at most 80 channels can be read"},
        {15, "  -1", "number of exported channels is -1; only 0 to 80 channels can be read"},
        {16, "      -5", "total number of samples per channel is -5; only counts of 0 or more can be read"},
        {14, "  -496", "byte offset of the waveform block is -496; only offsets of 0 or more can be read"},
        {23, "  -304", "byte offset of the channel information block is -304; only offsets of 0 or more can be read"},
    };
    for (const Case& c : cases) {
        auto b = ExportFileBuilder::standard(3, 10);
        // The text is written at its own length, so the padding in each table entry is part of
        // what the reader parses.
        assignHeaderField(b.header, c.field, c.text, std::string(c.text).size());
        bool progressed = false;
        const auto bytes = b.bytes();
        // progressed turns true if the reader reports any progress, which would mean frames were
        // read before the refusal.
        const ReadResult r = readExportBytes(bytes.data(), bytes.size(), [&](int, int) { progressed = true; });
        EXPECT_EQ(r.outcome, ReadOutcome::Refused) << c.text;
        EXPECT_FALSE(r.accepted());
        EXPECT_EQ(r.file, nullptr);
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(progressed) << "no frame is read from a refused file";
    }
}

// With the 81-channel refusal above, this pins the limit on both sides.
TEST(ReaderRefusal, EightyChannelsAreAccepted) {
    const ReadResult r = readMendedBytes(ExportFileBuilder::standard(80, 10).bytes());
    ASSERT_EQ(r.outcome, ReadOutcome::Loaded) << r.message;
    EXPECT_EQ(r.file->channelCount, 80);
}

// Cuts one valid file inside the frames, the records and the header; every cut loads short, and
// only whole frames count as present.
TEST(ReaderShortFile, LoadsWhatIsThereAndCountsThePresentFrames) {
    // 3 channels, 200 frames: records at 304..495, frames at 496..1695 (6 bytes each).
    auto b = ExportFileBuilder::standard(3, 200);
    // Each value c*1000+s+1 is nonzero, so a sample that was read never passes for one left at 0.
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < 200; ++s)
            b.samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] = static_cast<int16_t>(c * 1000 + s + 1);
    const std::vector<unsigned char> full = b.bytes();
    ASSERT_EQ(full.size(), 1696u);

    // For each prefix length: the channels and declared frames loaded, the whole frames present,
    // and whether the message should say the header or the records were cut.
    const struct Case {
        std::size_t size;
        int channels;
        int loaded;
        int framesPresent;
        bool headerShort;
        bool recordsShort;
    } cases[] = {
        {1695, 3, 200, 199, false, false},  // last byte of the last frame missing
        {496 + 6 * 57 + 3, 3, 200, 57, false, false},
        {496, 3, 200, 0, false, false},
        {304 + 64 + 10, 3, 200, 0, false, true},
        {300, 3, 200, 0, true, false},  // channelInfoOffset cut to "  ": records read from 0
        {200, 0, 0, 0, true, false},    // second header group missing: no channels, no samples
        {100, 0, 0, 0, true, false},
        {0, 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.size));
        const ReadResult r = readMendedBytes(bytes);
        // Even 0 bytes loads short rather than being refused.
        ASSERT_EQ(r.outcome, ReadOutcome::LoadedShort) << "size " << c.size;
        const ExportFile& f = *r.file;
        EXPECT_FALSE(f.complete);
        EXPECT_EQ(f.channelCount, c.channels) << "size " << c.size;
        EXPECT_EQ(f.loadedSamples, c.loaded) << "size " << c.size;
        EXPECT_EQ(f.framesPresent, c.framesPresent) << "size " << c.size;
        // The count sentence must appear in both the message and the first warning; at 841 bytes
        // it reads "57 of 200 expected sample frames were present".
        const std::string frames = std::to_string(c.framesPresent) + " of " + std::to_string(c.loaded) +
                                   " expected sample frames were present";
        EXPECT_NE(r.message.find(frames), std::string::npos) << r.message;
        ASSERT_FALSE(f.warnings.empty());
        EXPECT_NE(f.warnings[0].find(frames), std::string::npos) << f.warnings[0];
        EXPECT_EQ(r.message.find("header was incomplete") != std::string::npos, c.headerShort) << r.message;
        EXPECT_EQ(r.message.find("channel records were complete") != std::string::npos, c.recordsShort) << r.message;
        // The frame at framesPresent is skipped: it may be partly in the file and keeps its whole
        // samples (see the next test), so it need not be 0.
        for (int ch = 0; ch < c.channels; ++ch) {
            for (int s = 0; s < c.framesPresent; ++s) ASSERT_EQ(f.samples.at(ch, s), ch * 1000 + s + 1);
            for (int s = c.framesPresent + 1; s < c.loaded; ++s) ASSERT_EQ(f.samples.at(ch, s), 0);
        }
    }
}

TEST(ReaderShortFile, KeepsTheWholeSamplesOfACutFrameAndTheTextsOfACutRecord) {
    auto b = ExportFileBuilder::standard(3, 200);
    b.samples[0][57] = 11;
    b.samples[1][57] = 22;
    b.channels[1].leadName.assign("HIS d");
    auto bytes = b.bytes();
    bytes.resize(496 + 6 * 57 + 3);  // frame 57: channel 0 whole, one byte of channel 1
    ReadResult r = readMendedBytes(bytes);
    ASSERT_TRUE(r.accepted());
    // At 841 bytes channel 0 of frame 57 is whole and kept; channel 1 has one of its two bytes and
    // stays 0, not half a value.
    EXPECT_EQ(r.file->samples.at(0, 57), 11);
    EXPECT_EQ(r.file->samples.at(1, 57), 0);

    bytes.resize(304 + 64 + 3);  // record 1 holds its first three bytes
    r = readMendedBytes(bytes);
    ASSERT_TRUE(r.accepted());
    // Record 0 is whole and has its default name, record 1 holds the first three bytes of "HIS d",
    // and record 2 is absent, so its name is empty.
    EXPECT_EQ(r.file->channels[0].leadName.text(), "CH 1");
    EXPECT_EQ(r.file->channels[1].leadName.text(), "HIS");
    EXPECT_EQ(r.file->channels[2].leadName.text(), "");
}

// An offset beyond the file's end reads as a cut at that point, not as a refusal: the other parts
// still load.
TEST(ReaderShortFile, OffsetsPastTheEndAreAShortFile) {
    auto frames = ExportFileBuilder::standard(3, 200);
    frames.header.waveformOffset.assign("999999");
    auto bytes = frames.bytes();
    bytes.resize(496);
    ReadResult r = readMendedBytes(bytes);
    ASSERT_EQ(r.outcome, ReadOutcome::LoadedShort);
    EXPECT_EQ(r.file->framesPresent, 0);
    EXPECT_EQ(r.file->channels[2].leadName.text(), "CH 3");

    auto records = ExportFileBuilder::standard(3, 200);
    records.header.channelInfoOffset.assign("999999");
    bytes = records.bytes();
    bytes.resize(1696);
    r = readMendedBytes(bytes);
    ASSERT_EQ(r.outcome, ReadOutcome::LoadedShort);
    // With the records said to lie past the end, all 200 frames load but no record is complete.
    EXPECT_EQ(r.file->framesPresent, 200);
    EXPECT_EQ(r.file->channels[0].leadName.text(), "");
    EXPECT_NE(r.message.find("only 0 of 3 channel records were complete"), std::string::npos) << r.message;
}

// Random damage to the counts, the offsets and the length: every file is refused or loads
// within the store's bounds.
TEST(ReaderDamage, RandomHeadersAndLengthsStayWithinTheStore) {
    const std::vector<unsigned char> good = ExportFileBuilder::standard(3, 400).bytes();
    // Byte offset and width of four numeric header fields, the only bytes altered apart from the
    // length.
    const struct Field {
        std::size_t offset, width;
    } numbers[] = {{174, 6}, {256, 4}, {260, 8}, {298, 6}};
    uint32_t state = 12345;
    auto next = [&state](uint32_t bound) {
        // A linear congruential step with a fixed seed, so every round repeats on each run; the
        // low 8 bits, which cycle quickly in such a generator, are dropped.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    // sizeof counts the closing NUL, so next(16) can pick it as well as the embedded one, which
    // makes NUL twice as likely as any other character.
    const char alphabet[] = "0123456789 -+\0x";
    for (int round = 0; round < 400; ++round) {
        std::vector<unsigned char> bytes = good;
        // Each byte of each field is replaced with a chance of about one in three.
        for (const Field& f : numbers)
            for (std::size_t i = 0; i < f.width; ++i)
                if (next(3) == 0) bytes[f.offset + i] = static_cast<unsigned char>(alphabet[next(sizeof alphabet)]);
        // The length becomes anything from 0 to 199 bytes past the end; growing the buffer pads it
        // with zero bytes.
        bytes.resize(next(static_cast<uint32_t>(good.size()) + 200));
        const ReadResult r = readMendedBytes(bytes);
        if (r.outcome == ReadOutcome::Refused) {
            EXPECT_FALSE(r.message.empty());
            continue;
        }
        ASSERT_TRUE(r.accepted()) << round;
        const ExportFile& f = *r.file;
        // Whatever loads keeps its counts within the store's bounds, has one record per channel,
        // and is complete exactly when fully Loaded.
        ASSERT_GE(f.channelCount, 0);
        ASSERT_LE(f.channelCount, MaxChannels);
        ASSERT_GE(f.loadedSamples, 0);
        ASSERT_LE(f.loadedSamples, MaxSamples);
        ASSERT_LE(f.framesPresent, f.loadedSamples);
        ASSERT_EQ(f.channels.size(), static_cast<std::size_t>(f.channelCount));
        EXPECT_EQ(r.outcome == ReadOutcome::Loaded, f.complete);
    }
}

// The message is the same for all three cases; reason carries the system's text, or "no file name"
// for an empty path.
TEST(ReaderCannotOpen, MissingFilesFoldersAndEmptyNames) {
    const std::string folder = ::testing::TempDir();
    const struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder + "velundia_no_such_file.dat", "No such file or directory"},
        {folder, "Is a directory"},
        {"", "no file name"},
    };
    for (const Case& c : cases) {
        const ReadResult r = readExportFile(c.path);
        EXPECT_EQ(r.outcome, ReadOutcome::CannotOpen) << c.path;
        EXPECT_EQ(r.message, "doesn't exist");
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(r.file, nullptr);
    }
}

// Bytes from memory, but the system gives up at byte failAt: a read reaching it delivers
// what lay before it and reports the error, as a failing disk does. Past the end there is
// nothing to fail on.
class FailingByteSource final : public ByteSource {
public:
    // size_ is kept so that a failure point at or past the end is never reached, as with a real
    // file.
    FailingByteSource(const std::vector<unsigned char>& bytes, int64_t failAt)
        : memory_(bytes.data(), bytes.size()), failAt_(failAt), size_(static_cast<int64_t>(bytes.size())) {}
    std::size_t readAt(int64_t offset, unsigned char* out, std::size_t size) override {
        // A read ending at or before failAt, or any read once failAt lies past the data, passes
        // straight through.
        if (offset + static_cast<int64_t>(size) <= failAt_ || failAt_ >= size_) return memory_.readAt(offset, out, size);
        // Otherwise the bytes before failAt are delivered and the error is reported at the first
        // byte not delivered: 8 bytes from 96 with failAt 100 give 4 bytes and an error at 100,
        // while a read starting past failAt gives none and fails at its own start.
        const std::size_t before = offset < failAt_ ? memory_.readAt(offset, out, static_cast<std::size_t>(failAt_ - offset)) : 0;
        fail(offset + static_cast<int64_t>(before), "Input/output error");
        return before;
    }

private:
    MemoryByteSource memory_;
    int64_t failAt_;
    int64_t size_;
};

TEST(ReaderReadError, AnErrorAnywhereRefusesTheFileInsteadOfReadingItAsShort) {
    const std::vector<unsigned char> bytes = ExportFileBuilder::standard(3, 400).bytes();
    // The header's two groups, the channel records, the first frame block, a block in the
    // middle and the very last byte: the same refusal wherever the disk fails.
    const int64_t last = static_cast<int64_t>(bytes.size()) - 1;
    for (const int64_t at : {int64_t{0}, int64_t{100}, int64_t{260}, int64_t{500}, int64_t{1500}, last}) {
        FailingByteSource source(bytes, at);
        const ReadResult r = readExportSource(source);
        EXPECT_EQ(r.outcome, ReadOutcome::Refused) << at;
        // The message must name the byte where the source failed, whichever part of the file holds
        // it.
        EXPECT_EQ(r.message, "read error at byte " + std::to_string(at) + ": Input/output error");
        EXPECT_EQ(r.file, nullptr) << at;
    }
    // Failing beyond the end is never reached: the end of the file is not an error.
    FailingByteSource beyond(bytes, last + 1);
    // failAt equals the size, so nothing fails and the file loads in full.
    EXPECT_EQ(readExportSource(beyond).outcome, ReadOutcome::Loaded);
    // A short file still loads what it holds, with its warning.
    const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 1000);
    FailingByteSource shortFile(cut, static_cast<int64_t>(cut.size()) + 10);
    EXPECT_EQ(readExportSource(shortFile).outcome, ReadOutcome::LoadedShort);
}

TEST(ReaderReadError, AFileTheSystemCannotReadIsRefusedWithItsReason) {
    // Reading the process's own memory from address 0 always fails: a regular file by its
    // status, that no byte of can be read.
    const ReadResult mem = readExportFile("/proc/self/mem");
    EXPECT_EQ(mem.outcome, ReadOutcome::Refused);
    EXPECT_EQ(mem.message, "read error at byte 0: Input/output error");
    EXPECT_EQ(mem.file, nullptr);
}

TEST(ReaderReadError, AFileWithoutReadPermissionCannotBeOpened) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
    const std::string path = ::testing::TempDir() + "velundia_unreadable.dat";
    const std::vector<unsigned char> bytes = ExportFileBuilder::standard(1, 10).bytes();
    // The temporary stream closes at the end of this statement, before its permissions are
    // removed.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const ReadResult r = readExportFile(path);
    // Removed right after the read and before any check, so the file does not outlive the test.
    std::filesystem::remove(path);
    EXPECT_EQ(r.outcome, ReadOutcome::CannotOpen);
    EXPECT_EQ(r.reason, "Permission denied");
}

}  // namespace
}  // namespace velundia
