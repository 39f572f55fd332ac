// Reading a recording again after it was opened: a file that is no longer the one opened is
// refused at every later read with one message (and so is one whose modification time moved
// while its size stayed: written in place); a file that only grew or was cut is still read; and a system error at any open, seek or read is reported, never taken for data.
#include "recording/ByteSource.h"
#include "recording/ExportFileBuilder.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"
#include "recording/FileFaults.h"
#include "recording/OverviewColumns.h"
#include "recording/SectionReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velundia {
namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> recordingBytes(int channels, int frames, const std::string& patient = "Doe") {
    ExportFileBuilder b = ExportFileBuilder::standard(channels, frames);
    b.header.lastName.assign(patient.data(), patient.size());
    for (int c = 0; c < channels; ++c)
        for (int f = 0; f < frames; ++f)
            b.samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)] = int16_t(c * 100 + f % 97);
    return b.bytes();
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes,
               std::ios::openmode mode = std::ios::trunc) {
    std::ofstream out(path, std::ios::binary | mode);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class FileChanges : public ::testing::Test {
protected:
    std::string folder = ::testing::TempDir() + "file-changes-" + std::to_string(::getpid());
    std::string path = folder + "/study.dat";
    std::vector<unsigned char> original = recordingBytes(3, 12000);

    void SetUp() override {
        fs::create_directories(folder);
        writeFile(path, original);
    }
    void TearDown() override {
        clearFileFaults();
        fs::remove_all(folder);
    }
};

// What happens to the file between the open and the later read, and whether that read may go on.
struct Change {
    const char* what;
    std::function<void(const std::string& folder, const std::string& path)> apply;
    bool refused;  // with FileChangedMessage
};

const Change Changes[] = {
    {"nothing", [](const std::string&, const std::string&) {}, false},
    {"another recording renamed over it",
     [](const std::string& folder, const std::string& path) {
         writeFile(folder + "/other.dat", recordingBytes(2, 15000, "Roe"));
         fs::rename(folder + "/other.dat", path);
     },
     true},
    {"rewritten in place with another recording",
     [](const std::string&, const std::string& path) { writeFile(path, recordingBytes(3, 12000, "Roe")); }, true},
    {"frames appended",
     [](const std::string&, const std::string& path) {
         writeFile(path, std::vector<unsigned char>(600, 7), std::ios::app);
     },
     false},
    {"cut short inside its second section",
     [](const std::string&, const std::string& path) { fs::resize_file(path, 496 + 11000 * 6); }, false},
    // Its size stayed and its time moved: something was written in place where the first bytes
    // do not show it, so neither a touch nor a rewritten block is read on.
    {"touched",
     [](const std::string&, const std::string& path) {
         fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
     },
     true},
    {"a block in its middle overwritten in place",
     [](const std::string&, const std::string& path) {
         const auto before = fs::last_write_time(path);
         {
             std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
             out.seekp(496 + 6000 * 6);
             const std::vector<char> block(4096, 0x55);
             out.write(block.data(), static_cast<std::streamsize>(block.size()));
         }
         // As a write a moment later stamps it (two writes within one clock tick share a time).
         fs::last_write_time(path, before + std::chrono::seconds(1));
     },
     true},
};

TEST_F(FileChanges, EveryLaterReadRefusesAnotherFileAndReadsTheSameOne) {
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.what);
        writeFile(path, original);
        ReadResult opened = readExportFile(path);
        ASSERT_TRUE(opened.accepted()) << opened.message;
        const FileIdentity identity = opened.identity;
        ASSERT_TRUE(identity.known());
        Recording recording;
        LeadSettings leads;
        installExportFile(std::move(*opened.file), recording, leads);
        change.apply(folder, path);

        SampleMatrix samples;
        const SectionRead section = readSectionFile(path, identity, recording, 10000, samples);
        const OverviewColumns columns = computeOverviewColumnsFromFile(
            path, identity, sectionLayout(recording, static_cast<int64_t>(fs::file_size(path))), 0, 100);
        std::string error;
        const auto frames = ExportFileFrames::open(path, recording.header, error, identity);
        const ReadResult again = readExportFile(path, {}, identity);
        if (change.refused) {
            EXPECT_EQ(section.message, FileChangedMessage);
            EXPECT_FALSE(section.accepted());
            EXPECT_FALSE(columns.complete);
            EXPECT_EQ(columns.error, FileChangedMessage);
            EXPECT_EQ(frames, nullptr);
            EXPECT_EQ(error, FileChangedMessage);
            EXPECT_FALSE(again.accepted());
            EXPECT_EQ(again.message, FileChangedMessage);
        } else {
            EXPECT_TRUE(section.accepted()) << section.message;
            EXPECT_TRUE(columns.complete) << columns.error;
            EXPECT_NE(frames, nullptr) << error;
            EXPECT_TRUE(again.accepted()) << again.message;
        }
    }
}

// A file rewritten while a long read goes on (an export, the overview pass) is noticed at the
// next stretch; the stretches before it were the opened file's.
TEST_F(FileChanges, AFileRewrittenDuringAReadStopsItAtTheNextStretch) {
    const ReadResult opened = readExportFile(path);
    ASSERT_TRUE(opened.accepted());
    std::string error;
    const auto frames = ExportFileFrames::open(path, opened.file->header, error, opened.identity);
    ASSERT_NE(frames, nullptr) << error;
    std::vector<int16_t> stretch;
    ASSERT_TRUE(frames->read(0, 1000, stretch, error)) << error;
    writeFile(path, recordingBytes(3, 12000, "Roe"));
    EXPECT_FALSE(frames->read(1000, 2000, stretch, error));
    EXPECT_EQ(error, FileChangedMessage);
}

// The rule is kept against the state last seen, not only the one at the open: a file that grew
// during a read goes on being read, and a block of it overwritten afterwards (its new size kept,
// its time moved) stops the read at the next stretch.
TEST_F(FileChanges, AFileWrittenInPlaceAfterItGrewStopsTheReadAtTheNextStretch) {
    const ReadResult opened = readExportFile(path);
    ASSERT_TRUE(opened.accepted());
    std::string error;
    const auto frames = ExportFileFrames::open(path, opened.file->header, error, opened.identity);
    ASSERT_NE(frames, nullptr) << error;
    std::vector<int16_t> stretch;
    ASSERT_TRUE(frames->read(0, 1000, stretch, error)) << error;
    writeFile(path, std::vector<unsigned char>(600, 7), std::ios::app);
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
    ASSERT_TRUE(frames->read(1000, 2000, stretch, error)) << error;
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(496 + 5000 * 6);
        out.write("\x55\x55\x55\x55", 4);
    }
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
    EXPECT_FALSE(frames->read(2000, 3000, stretch, error));
    EXPECT_EQ(error, FileChangedMessage);
}

TEST_F(FileChanges, ADeletedFileKeepsItsOwnMessage) {
    ReadResult opened = readExportFile(path);
    const FileIdentity identity = opened.identity;
    Recording recording;
    LeadSettings leads;
    installExportFile(std::move(*opened.file), recording, leads);
    fs::remove(path);
    SampleMatrix samples;
    const SectionRead section = readSectionFile(path, identity, recording, 10000, samples);
    EXPECT_EQ(section.outcome, SectionOutcome::CannotOpen);
    EXPECT_EQ(section.message, "the recording cannot be read again: " + std::generic_category().message(ENOENT));
}

// Every open, seek and read of the file fails in turn: each reader reports the system's reason
// and keeps nothing it read, or (past its last call) reads what a clean run reads.
TEST_F(FileChanges, AnInjectedSystemErrorAtAnyCallIsReported) {
    const ReadResult clean = readExportFile(path);
    ASSERT_TRUE(clean.accepted());
    Recording recording;
    LeadSettings leads;
    installExportFile(std::move(*readExportFile(path).file), recording, leads);
    const SectionLayout layout = sectionLayout(recording, static_cast<int64_t>(original.size()));
    const OverviewColumns cleanColumns = computeOverviewColumnsFromFile(path, clean.identity, layout, 1, 300);
    ASSERT_TRUE(cleanColumns.complete);

    const struct {
        FileCall call;
        int error;
        const char* reason;
    } faults[] = {{FileCall::Open, EACCES, "Permission denied"},
                  {FileCall::Seek, EINVAL, "Invalid argument"},
                  {FileCall::Read, EIO, "Input/output error"}};
    for (const auto& fault : faults) {
        for (int nth = 1; nth <= 3; ++nth) {
            SCOPED_TRACE(std::string(fault.reason) + " at call " + std::to_string(nth));
            injectFileFault(fault.call, nth, fault.error);
            const ReadResult read = readExportFile(path);
            clearFileFaults();
            if (read.accepted()) {
                EXPECT_EQ(read.file->samples.at(2, 9999), clean.file->samples.at(2, 9999));
            } else {
                const std::string& said = fault.call == FileCall::Open ? read.reason : read.message;
                EXPECT_NE(said.find(fault.reason), std::string::npos) << said;
                if (fault.call == FileCall::Open) {
                    EXPECT_EQ(read.outcome, ReadOutcome::CannotOpen);
                }
            }

            injectFileFault(fault.call, nth, fault.error);
            const OverviewColumns columns = computeOverviewColumnsFromFile(path, clean.identity, layout, 1, 300);
            clearFileFaults();
            if (columns.complete) {
                EXPECT_EQ(columns.high, cleanColumns.high);
            } else {
                EXPECT_NE(columns.error.find(fault.reason), std::string::npos) << columns.error;
            }

            injectFileFault(fault.call, nth, fault.error);
            SampleMatrix samples;
            const SectionRead section = readSectionFile(path, clean.identity, recording, 10000, samples);
            clearFileFaults();
            if (!section.accepted()) {
                EXPECT_NE(section.message.find(fault.reason), std::string::npos) << section.message;
            }
        }
    }
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

// The frames of a file's bytes in memory (what the fuzzers read) are the frames read from the
// file, also where the file ends inside its last frame.
TEST(ExportFileFramesFromBytes, ReadTheFramesTheFileGives) {
    const std::string path = ::testing::TempDir() + "frames-from-bytes.dat";
    std::vector<unsigned char> bytes = recordingBytes(3, 500);
    bytes.resize(bytes.size() - 7);  // cut inside the last frames
    writeFile(path, bytes);
    const ReadResult read = readExportBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(read.accepted()) << read.message;
    std::string error;
    const auto fromFile = ExportFileFrames::open(path, read.file->header, error);
    const auto fromMemory = ExportFileFrames::fromBytes(bytes.data(), bytes.size(), read.file->header, error);
    ASSERT_NE(fromFile, nullptr) << error;
    ASSERT_NE(fromMemory, nullptr) << error;
    EXPECT_EQ(fromMemory->framesHeld(), fromFile->framesHeld());
    EXPECT_EQ(fromMemory->frameCount(), 500);
    std::vector<int16_t> a, b;
    ASSERT_TRUE(fromFile->read(0, 500, a, error));
    ASSERT_TRUE(fromMemory->read(0, 500, b, error));
    EXPECT_EQ(a, b);
    // An empty stretch, and one past the end, read as nothing.
    for (const auto& frames : {&fromFile, &fromMemory}) {
        EXPECT_TRUE((*frames)->read(200, 200, a, error)) << error;
        EXPECT_TRUE(a.empty());
        EXPECT_TRUE((*frames)->read(600, 700, a, error)) << error;
        EXPECT_TRUE(a.empty());
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace velundia
