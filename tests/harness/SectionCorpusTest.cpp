// Every file the reader accepts, hostile or not, also survives being read section by section:
// starts at the edges and past them, the strip's columns of the whole file, and the drawing.
#include "recording/ExportFileBuilder.h"
#include "recording/ExportReader.h"
#include "recording/OverviewColumns.h"
#include "recording/SectionReader.h"
#include "view/RasterSurface.h"
#include "view/WholeOverview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace velundia {
namespace {

namespace fs = std::filesystem;

// The corpus path is taken from VELUNDIA_SOURCE_DIR, or from the current directory when it is
// unset. The error_code overload leaves a missing directory as no files instead of throwing, and
// the ASSERT_GE below then catches it.
std::vector<std::vector<unsigned char>> inputs() {
    std::vector<std::vector<unsigned char>> all;
    const char* source = std::getenv("VELUNDIA_SOURCE_DIR");
    const fs::path dir = fs::path(source ? source : ".") / "tests" / "fuzz" / "corpus";
    std::error_code error;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // The sort makes the file order, and so each SCOPED_TRACE index, the same on every filesystem.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::ifstream in(p, std::ios::binary);
        all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Long files whose headers overstate them, and one of no channels that declares the most
    // frames its field can hold.
    for (const auto& [channels, declared, written] :
         std::vector<std::tuple<int, int, int>>{{3, 99999999, 25000}, {80, 20001, 20000}, {1, 10001, 10001}, {0, 99999999, 0}}) {
        auto b = ExportFileBuilder::standard(channels, 0);
        b.header.samplesPerChannel.assign(ExportFileBuilder::rightAligned(declared, 8));
        b.samples.assign(static_cast<std::size_t>(channels), std::vector<int16_t>(static_cast<std::size_t>(written), 1234));
        all.push_back(b.bytes());
    }
    return all;
}

TEST(SectionCorpus, EveryStartIsLoadedOrRefusedAndTheStoreKeepsItsShape) {
    const auto files = inputs();
    // The four built files count toward this minimum, so at least four must come from the corpus.
    ASSERT_GE(files.size(), 8u);
    int index = 0;
    for (const std::vector<unsigned char>& bytes : files) {
        SCOPED_TRACE(index++);
        ReadResult read = readExportBytes(bytes.data(), bytes.size());
        if (!read.accepted()) continue;
        Recording recording;
        LeadSettings leads;
        installExportFile(std::move(*read.file), recording, leads);
        const SectionLayout layout = sectionLayout(recording, static_cast<int64_t>(bytes.size()));
        const int64_t total = recording.totalSamples;
        ViewControls controls;
        // A file with no channels gives -1 here, so no columns are computed and an empty
        // OverviewColumns is passed to the drawing.
        controls.overviewLead = std::min(2, recording.channelCount - 1);
        MemoryByteSource source(bytes.data(), bytes.size());
        // The column count of 643 matches the width of the strip drawn below.
        const OverviewColumns columns =
            controls.overviewLead >= 0 ? computeOverviewColumns(source, layout, controls.overviewLead, 643)
                                       : OverviewColumns{};
        // The starts cover one before the first frame, the edges, the last section's start, and
        // starts at or past the end of the recording and of the file.
        for (const int64_t start : {int64_t{-1}, int64_t{0}, int64_t{1}, total / 2, total - 1, total,
                                    lastSectionStart(layout.available()), layout.framesInFile}) {
            SCOPED_TRACE(start);
            auto samples = std::make_unique<SampleMatrix>();
            const SectionRead section = readSection(source, layout, start, recording.fileChannel, *samples);
            if (!section.accepted()) {
                // A refused start must still explain itself with a message.
                EXPECT_FALSE(section.message.empty());
                continue;
            }
            // When any frames are loaded, at least one must come from the file's bytes, so a start
            // past the end does not pass off zeros as data.
            EXPECT_GE(section.framesPresent, section.loaded > 0 ? 1 : 0) << "past the end is not loaded as data";
            EXPECT_LE(section.framesPresent, section.loaded);
            installSection(std::move(*samples), section, start, recording);
            EXPECT_EQ(recording.loadedSamples, sectionLoadedSamples(total, start));
            EXPECT_LE(recording.sectionStart + int64_t{recording.loadedSamples}, total);
            // Channels past channelCount must still read 0 after the section is installed.
            for (int c = recording.channelCount; c < MaxChannels; ++c)
                ASSERT_EQ(recording.sampleMatrix.at(c, 0), 0) << "a channel the file does not have";
            RasterSurface strip(643, 56);
            RenderWholeOverview(strip, recording, leads, controls, &columns);
        }
    }
}

}  // namespace
}  // namespace velundia
