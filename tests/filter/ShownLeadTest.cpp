// The strip's lead as shown, worked out from its kept recorded values, is the lead a pass over the
// file through the display filter gives, frame for frame: whole files and files cut short, both
// filter modes, stretches longer than the filter's blocks and its margins.
#include "filter/ShownBytes.h"
#include "recording/ExportFileBuilder.h"
#include "recording/ExportReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velundia {
namespace {

// Describes one file shape. declared is the frame count the header promises and written the frames
// actually stored, so in a cut-short file written is below declared.
struct LeadCase {
    const char* name;
    LeadFilter filter;
    int declared;  // the header's frames
    int written;   // the frames the file holds
};

TEST(ShownLeadTest, TheKeptLeadFilteredInMemoryIsThePassOverTheFileThroughTheFilter) {
    LeadFilter surface;
    surface.highPass = 0.05;
    surface.lowPass = 150;
    surface.notch = 50;
    LeadFilter causal;
    causal.highPass = 30;
    causal.mode = FilterMode::Causal;
    const LeadCase cases[] = {
        {"0.05-150 Hz and notch, whole", surface, 200000, 200000},
        {"0.05-150 Hz and notch, cut short", surface, 200000, 140001},
        {"causal 30 Hz, cut short", causal, 150000, 99999},
    };
    for (const LeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = ExportFileBuilder::standard(3, c.declared);
        // Trimming every channel to written makes the file hold fewer frames than its header
        // declares in the cut-short cases.
        for (auto& channel : b.samples) channel.resize(static_cast<std::size_t>(c.written));
        // The signal is slow sines that differ per channel, plus a faster sine shared by all
        // channels, plus 20000 added at frames 7, 5007, 10007 and so on.
        for (int k = 0; k < c.written; ++k)
            for (std::size_t ch = 0; ch < 3; ++ch)
                b.samples[ch][static_cast<std::size_t>(k)] = static_cast<int16_t>(
                    4000 * std::sin(0.0003 * k * (ch + 1)) + 2500 * std::sin(0.31 * k) + (k % 5000 == 7 ? 20000 : 0));
        const std::vector<unsigned char> bytes = b.bytes();
        ReadResult read = readExportBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(read.file);
        Recording recording;
        LeadSettings leads;
        installExportFile(std::move(*read.file), recording, leads);
        const SectionLayout layout = sectionLayout(recording, static_cast<int64_t>(bytes.size()));

        FilterDesign design;
        std::string why;
        ASSERT_TRUE(designFilter(c.filter, 1000, design, why)) << why;
        MemoryByteSource file(bytes.data(), bytes.size());
        const OverviewLead recorded = readOverviewLead(file, layout, 1);
        ASSERT_EQ(recorded.values.size(), static_cast<std::size_t>(c.written));

        // Only channel 1, the lead read back, gets the filter; the other channels keep empty
        // designs and stay as recorded.
        std::vector<FilterDesign> designs(3);
        designs[1] = design;
        MemoryByteSource again(bytes.data(), bytes.size());
        // ShownBytes stands between the file and the reader, so readOverviewLead through it gets
        // the lead already filtered.
        ShownBytes shown(again, layout, designs);
        const OverviewLead throughFile = readOverviewLead(shown, layout, 1);

        const OverviewLead fromMemory = shownOverviewLeadOf(recorded, design);
        ASSERT_EQ(fromMemory.values.size(), throughFile.values.size());
        EXPECT_EQ(fromMemory.values, throughFile.values);
        // Guards against a filter that changes nothing, which would let the equality above pass
        // trivially.
        EXPECT_NE(fromMemory.values, recorded.values) << "the filter changed nothing";
        // The shown lead keeps the header's frame count even when the file holds fewer frames.
        EXPECT_EQ(fromMemory.totalSamples, c.declared);
    }
}

TEST(ShownLeadTest, AStoppedWorkKeepsNoValues) {
    OverviewLead recorded;
    recorded.fileChannel = 0;
    recorded.totalSamples = 300000;
    recorded.values.assign(300000, 100);
    LeadFilter hp;
    hp.highPass = 1;
    FilterDesign design;
    std::string why;
    ASSERT_TRUE(designFilter(hp, 1000, design, why)) << why;
    int asked = 0;
    // The callback answers true on its first call and false on its second, so the work is told to
    // stop at its second report and must return no values.
    const OverviewLead shown = shownOverviewLeadOf(recorded, design, [&](int64_t, int64_t) { return ++asked < 2; });
    EXPECT_TRUE(shown.stopped);
    EXPECT_TRUE(shown.values.empty());
}

}  // namespace
}  // namespace velundia
