// A lead kept from the strip's one pass over the file gives, at any strip width, the columns a
// pass over the file at that width gives: the same frames in each column, the same extremes and
// last samples, and the same refusal when a stretch cannot be read.
#include "recording/ExportFileBuilder.h"
#include "recording/ExportReader.h"
#include "recording/OverviewColumns.h"
#include "recording/SectionReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velundia {
namespace {

// Reads from memory, but the nth read (1 = the first) fails, as a disk error would.
class FailingSource final : public ByteSource {
public:
    FailingSource(const std::vector<unsigned char>& bytes, int failingRead) : bytes_(bytes), failing_(failingRead) {}
    std::size_t readAt(int64_t offset, unsigned char* out, std::size_t size) override {
        if (++reads_ == failing_) {
            fail(offset, "Input/output error");
            return 0;
        }
        MemoryByteSource memory(bytes_.data(), bytes_.size());
        return memory.readAt(offset, out, size);
    }

private:
    const std::vector<unsigned char>& bytes_;
    int failing_;
    int reads_ = 0;
};

struct OverviewLongFile {
    std::vector<unsigned char> bytes;
    SectionLayout layout;
};

// 3 channels (6 bytes a frame, so a pass reads 349525 frames a block); the header declares
// `declared` frames, the file holds `written`. Channel 2 wanders with a spike now and then, so
// every column has its own extremes.
OverviewLongFile longFile(int declared, int written) {
    auto b = ExportFileBuilder::standard(3, declared);
    for (int c = 0; c < 3; ++c) b.samples[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(written));
    for (int k = 0; k < written; ++k) {
        const auto s = static_cast<std::size_t>(k);
        b.samples[0][s] = static_cast<int16_t>(k % 1000);
        b.samples[1][s] = -1;
        b.samples[2][s] = static_cast<int16_t>((k * 37) % 4001 - 2000 + (k % 9973 == 0 ? 30000 : 0));
    }
    OverviewLongFile file;
    file.bytes = b.bytes();
    ReadResult read = readExportBytes(file.bytes.data(), file.bytes.size());
    EXPECT_TRUE(read.file);
    Recording recording;
    LeadSettings leads;
    installExportFile(std::move(*read.file), recording, leads);
    file.layout = sectionLayout(recording, static_cast<int64_t>(file.bytes.size()));
    return file;
}

void expectSameColumns(const OverviewColumns& kept, const OverviewColumns& pass, const std::string& where) {
    EXPECT_EQ(kept.fileChannel, pass.fileChannel) << where;
    EXPECT_EQ(kept.width, pass.width) << where;
    EXPECT_EQ(kept.totalSamples, pass.totalSamples) << where;
    EXPECT_EQ(kept.complete, pass.complete) << where;
    EXPECT_EQ(kept.error, pass.error) << where;
    EXPECT_EQ(kept.begin, pass.begin) << where;
    EXPECT_EQ(kept.end, pass.end) << where;
    EXPECT_EQ(kept.low, pass.low) << where;
    EXPECT_EQ(kept.high, pass.high) << where;
    EXPECT_EQ(kept.last, pass.last) << where;
}

TEST(OverviewLead, ItsColumnsAtEveryWidthAreThoseOfAPassOverTheFile) {
    const struct {
        const char* what;
        int declared, written;
    } files[] = {
        {"three blocks", 800000, 800000},
        {"a file that ends early", 800000, 500000},
        {"one frame", 1, 1},
        {"no frames", 0, 0},
        {"fewer frames than pixels", 100, 100},
    };
    for (const auto& f : files) {
        const OverviewLongFile file = longFile(f.declared, f.written);
        for (const int32_t channel : {2, 0, 5, -1}) {
            MemoryByteSource once(file.bytes.data(), file.bytes.size());
            const OverviewLead lead = readOverviewLead(once, file.layout, channel);
            for (const int width : {643, 1, 2, 300, 1919, 0}) {
                MemoryByteSource again(file.bytes.data(), file.bytes.size());
                expectSameColumns(
                    overviewColumnsOf(lead, width), computeOverviewColumns(again, file.layout, channel, width),
                    std::string(f.what) + ", channel " + std::to_string(channel) + ", width " + std::to_string(width));
            }
        }
    }
}

// A read error in block n: the pass refuses the strip unless its walk ended before that block.
TEST(OverviewLead, AStretchThatCannotBeReadIsRefusedAsAPassRefusesIt) {
    const OverviewLongFile file = longFile(800000, 800000);
    for (const int failingRead : {1, 2, 3}) {
        FailingSource once(file.bytes, failingRead);
        const OverviewLead lead = readOverviewLead(once, file.layout, 2);
        for (const int width : {643, 1, 2, 3}) {
            FailingSource again(file.bytes, failingRead);
            expectSameColumns(overviewColumnsOf(lead, width), computeOverviewColumns(again, file.layout, 2, width),
                              "read " + std::to_string(failingRead) + " fails, width " + std::to_string(width));
        }
    }
}

TEST(OverviewLead, APassThatIsStoppedKeepsNothingToDraw) {
    const OverviewLongFile file = longFile(800000, 800000);
    MemoryByteSource source(file.bytes.data(), file.bytes.size());
    const OverviewLead lead = readOverviewLead(source, file.layout, 2, [](int64_t done, int64_t) { return done == 0; });
    EXPECT_TRUE(lead.stopped);
    EXPECT_FALSE(overviewColumnsOf(lead, 643).complete);
}

}  // namespace
}  // namespace velundia
