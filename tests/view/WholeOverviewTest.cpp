// The overview strip over the whole of a recording longer than the store: the loaded section as
// the strip always drew it, the rest from the file's columns.
#include "view/WholeOverview.h"

#include "recording/ExportFileBuilder.h"
#include "recording/ExportReader.h"
#include "recording/SectionReader.h"
#include "view/OverviewStrip.h"
#include "view/RasterSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velundia {
namespace {

// 3 channels; the strip's lead (channel 2) is 0 but for one spike of 5000 in every hundred frames,
// so on a 300-pixel strip over 30000 frames every column holds one spike: rows 8 (28 - 5000/25/10)
// to 28. Channel 1 is a constant 1000 (row 24) to tell the leads apart.
struct LongStrip : ::testing::Test {
    std::vector<unsigned char> bytes;
    Recording recording;
    LeadSettings leads;
    ViewControls controls;
    ViewSettings settings;

    void open(int declared, int written) {
        auto b = ExportFileBuilder::standard(3, declared);
        for (auto& row : b.samples) row.assign(static_cast<std::size_t>(written), 0);
        for (int k = 0; k < written; ++k) {
            b.samples[1][static_cast<std::size_t>(k)] = 1000;
            if (k % 100 == 50) b.samples[2][static_cast<std::size_t>(k)] = 5000;
        }
        bytes = b.bytes();
        ReadResult r = readExportBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(r.file);
        installExportFile(std::move(*r.file), recording, leads);
        leads.colour[2] = Colour::Green;
        controls.stripWidth = 300;
        controls.overviewLead = 2;
    }
    SectionLayout layout() const { return sectionLayout(recording, static_cast<int64_t>(bytes.size())); }
    OverviewColumns columns(int32_t fileChannel = 2) const {
        MemoryByteSource source(bytes.data(), bytes.size());
        return computeOverviewColumns(source, layout(), fileChannel, controls.stripWidth);
    }
    void loadSection(int64_t start) {
        MemoryByteSource source(bytes.data(), bytes.size());
        SampleMatrix samples;
        const SectionRead read = readSection(source, layout(), start, recording.fileChannel, samples);
        ASSERT_TRUE(read.accepted()) << read.message;
        installSection(std::move(samples), read, start, recording);
    }
    std::vector<int> litRows(const RasterSurface& s, int x) const {
        std::vector<int> rows;
        for (int y = 0; y < s.height(); ++y)
            if (s.pixel(x, y) != 0) rows.push_back(y);
        return rows;
    }
    static std::vector<int> span(int from, int to) {
        std::vector<int> rows;
        for (int y = from; y <= to; ++y) rows.push_back(y);
        return rows;
    }
};

bool samePixels(const RasterSurface& a, const RasterSurface& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

TEST_F(LongStrip, ARecordingTheStoreHoldsWholeIsDrawnAsBefore) {
    open(9000, 9000);
    const OverviewColumns all = columns();
    RasterSurface before(300, 56), whole(300, 56);
    RenderOverview(before, recording, leads, controls);
    RenderWholeOverview(whole, recording, leads, controls, &all);
    EXPECT_FALSE(overviewNeedsColumns(recording));
    EXPECT_TRUE(samePixels(before, whole));
}

TEST_F(LongStrip, BeyondTheFirstSectionEveryPixelShowsItsColumn) {
    open(30000, 30000);
    const OverviewColumns all = columns();
    ASSERT_TRUE(all.complete);
    RasterSurface before(300, 56), whole(300, 56), none(300, 56);
    RenderOverview(before, recording, leads, controls);
    RenderWholeOverview(whole, recording, leads, controls, &all);
    RenderWholeOverview(none, recording, leads, controls, nullptr);
    EXPECT_TRUE(samePixels(before, none)) << "without columns only the section is drawn, as before";
    // The first section ends at x = trunc(1 + 9999 * 0.01) = 100; the store's walk drew it.
    for (int x = 0; x < 100; ++x) ASSERT_EQ(whole.pixel(x, 28), before.pixel(x, 28)) << x;
    EXPECT_TRUE(litRows(before, 150).empty());
    for (int x = 101; x < 300; ++x) ASSERT_EQ(litRows(whole, x), span(8, 28)) << x;
    EXPECT_EQ(whole.pixel(150, 8), Colour::Green);
}

TEST_F(LongStrip, ALaterSectionIsDrawnFromTheStoreAndTheRestFromTheFile) {
    open(30000, 30000);
    const OverviewColumns all = columns();
    loadSection(20000);
    // Channel 2 of this section drawn from the store: change it there and the strip follows.
    recording.sampleMatrix.row(2)[5050] = -5000;  // frame 25050: column 251, down to row 48
    RasterSurface whole(300, 56);
    RenderWholeOverview(whole, recording, leads, controls, &all);
    EXPECT_EQ(litRows(whole, 251).back(), 48);
    EXPECT_EQ(litRows(whole, 150), span(8, 28));  // before the section: from the file
    EXPECT_EQ(litRows(whole, 50), span(8, 28));

    // The frame's left edge counts the section's start: trunc((20000 + 300) * 0.01) = 203.
    controls.firstSample = 300;
    controls.traceWidth = 620;
    const FrameEdges edges = viewportFrame(recording, settings, controls);
    EXPECT_EQ(edges.left, 203);
    EXPECT_EQ(edges.right, 203 + 6);
}

TEST_F(LongStrip, ColumnsFollowTheLeadAndStopWhereTheFileEnds) {
    open(30000, 25000);  // the header declares 5000 frames more than the file holds
    const OverviewColumns lead1 = columns(1);
    controls.overviewLead = 1;
    RasterSurface whole(300, 56);
    RenderWholeOverview(whole, recording, leads, controls, &lead1);
    EXPECT_EQ(litRows(whole, 200), std::vector<int>{24});
    EXPECT_EQ(litRows(whole, 250), std::vector<int>{24});  // frames 24900..24999
    EXPECT_TRUE(litRows(whole, 251).empty()) << "frames the file does not hold are not drawn";
    EXPECT_TRUE(litRows(whole, 299).empty());

    // Columns of another lead, another width or another recording are not drawn.
    RasterSurface wrong(300, 56);
    const OverviewColumns lead2 = columns(2);
    RenderWholeOverview(wrong, recording, leads, controls, &lead2);
    EXPECT_TRUE(litRows(wrong, 200).empty());
}

}  // namespace
}  // namespace velundia
