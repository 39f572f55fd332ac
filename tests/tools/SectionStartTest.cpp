// --section-start: render, print and info of a later section of a long recording.
#include "recording/ExportFileBuilder.h"
#include "tools/Commands.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velundia {
namespace {

// The value depends only on channel and frame and lies in -2000..1999. This lets a file that
// starts at a later frame hold exactly the values of a longer file at the same frames.
int16_t sampleOf(int channel, int frame) { return static_cast<int16_t>((frame * 13 + channel * 577) % 4000 - 2000); }

class SectionStart : public ::testing::Test {
protected:
    // 3 channels; the header declares `declared` frames, the file holds frames from..written-1.
    void write(const std::string& path, int declared, int written, int from = 0) {
        auto b = ExportFileBuilder::standard(3, declared);
        for (int c = 0; c < 3; ++c) {
            auto& row = b.samples[static_cast<std::size_t>(c)];
            // The rows are resized to written - from values whatever the header declares. A file
            // can therefore end before its declared frames, or begin at a later frame while
            // claiming fewer frames.
            row.resize(static_cast<std::size_t>(written - from));
            for (int s = from; s < written; ++s) row[static_cast<std::size_t>(s - from)] = sampleOf(c, s);
        }
        const auto bytes = b.bytes();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Every file written or named through path() is listed for removal in TearDown.
        files_.push_back(path);
    }
    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return cli::runCli(args, out_, err_);
    }
    void TearDown() override {
        for (const std::string& p : files_) std::remove(p.c_str());
    }
    std::string path(const char* name) {
        files_.push_back(::testing::TempDir() + name);
        return files_.back();
    }

    std::vector<std::string> files_;
    std::ostringstream out_, err_;
};

TEST_F(SectionStart, ALaterSectionIsDrawnAsAFileThatBeginsThere) {
    // The trace box of frames 23000.. of the long file is that of a file holding only those frames.
    const std::string longFile = path("section_long.dat"), tail = path("section_tail.dat");
    write(longFile, 40000, 40000);
    // The tail file declares 10000 frames and holds frames 23000..32999 of the long file.
    write(tail, 10000, 33000, 23000);
    const std::string a = path("section_a.png"), b = path("section_b.png");
    // Rendering the long file from section 23000 must give the same pixels as rendering the tail
    // file from its own start, with the same position and sweep.
    ASSERT_EQ(run({"render", longFile, "--out", a, "--section-start", "23000", "--pos", "700", "--sweep", "0.5"}), 0)
        << err_.str();
    ASSERT_EQ(run({"render", tail, "--out", b, "--pos", "700", "--sweep", "0.5"}), 0) << err_.str();
    EXPECT_EQ(QImage(QString::fromStdString(a)), QImage(QString::fromStdString(b)));

    const std::string pdf = path("section.pdf");
    // For print, only the exit code is checked.
    EXPECT_EQ(run({"print", longFile, "--pdf", pdf, "--section-start", "23000"}), 0) << err_.str();
}

TEST_F(SectionStart, TheOverviewSpansTheWholeFile) {
    const std::string file = path("section_strip.dat"), png = path("section_strip.png");
    write(file, 40000, 40000);
    for (const char* start : {"0", "23000"}) {
        // --gain 50 is used with a 400 x 56 strip, and the strip is rendered once for section 0
        // and once for section 23000.
        ASSERT_EQ(run({"render", file, "--out", png, "--overview", "--strip", "400x56", "--gain", "50",
                       "--section-start", start}),
                  0)
            << err_.str();
        const QImage strip(QString::fromStdString(png));
        // Every column up to where the walk ends holds frames of the lead (deflections within +-4 rows).
        for (int x = 1; x < 399; ++x) {
            bool lit = false;
            // The mask drops the alpha byte, so a pixel counts as lit whenever any colour channel
            // is non-zero.
            for (int y = 0; y < strip.height() && !lit; ++y) lit = (strip.pixel(x, y) & 0xFFFFFFu) != 0;
            ASSERT_TRUE(lit) << "section " << start << " x " << x;
        }
    }
}

TEST_F(SectionStart, InfoReportsTheSectionAndItsStatistics) {
    const std::string file = path("section_info.dat");
    write(file, 40000, 40000);
    ASSERT_EQ(run({"info", file, "--json", "--section-start", "35000"}), 0) << err_.str();
    const std::string json = out_.str();
    EXPECT_NE(json.find("\"sectionStart\": 35000"), std::string::npos) << json;
    // From 35000 to the end at 40000, 5000 frames are loaded.
    EXPECT_NE(json.find("\"loadedSamples\": 5000"), std::string::npos);
    int64_t sum = 0;
    // The expected sum is built from the same sampleOf values the file was written with.
    for (int s = 35000; s < 40000; ++s) sum += sampleOf(0, s);
    EXPECT_NE(json.find("\"sum\": " + std::to_string(sum)), std::string::npos) << "channel 0's sum over the section";

    ASSERT_EQ(run({"info", file, "--json"}), 0);
    // Without --section-start, info reports section 0.
    EXPECT_NE(out_.str().find("\"sectionStart\": 0"), std::string::npos);
}

TEST_F(SectionStart, StartsOutsideTheRecordingAreRefused) {
    const std::string file = path("section_bad.dat");
    // 25000 frames are written under a header of 40000. Frame 40000 is one past the last declared
    // frame and is refused as a usage error, while 30000 is declared but not held, so print ends
    // with a file problem (exit 1).
    write(file, 40000, 25000);  // the file ends 15000 frames before its header says
    const std::string png = path("section_bad.png");
    const struct Case {
        std::vector<std::string> args;
        int code;
        const char* line;
    } cases[] = {
        {{"render", file, "--out", png, "--section-start", "-1"}, 2,
         "--section-start must be a frame number of 0 or more, not '-1'"},
        {{"render", file, "--out", png, "--section-start", "12x"}, 2, "not '12x'"},
        {{"render", file, "--out", png, "--section-start", "40000"}, 2,
         "--section-start 40000 lies beyond the recording, which has 40000 frames"},
        {{"info", file, "--section-start", "99999999999"}, 2, "lies beyond the recording"},
        {{"info", file, "--section-start"}, 2, "--section-start needs a value"},
        {{"print", file, "--pdf", path("section_bad.pdf"), "--section-start", "30000"}, 1,
         "the section from frame 30000 lies past the end of the file, which holds 25000 of the 40000 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args), c.code);
        const std::string err = err_.str();
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        // The first newline must be the last character, so each refusal is exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";
    }
    // A section the file ends inside loads with the warning.
    EXPECT_EQ(run({"render", file, "--out", png, "--section-start", "20000"}), 0);
    EXPECT_NE(err_.str().find("warning: the file ended early: 5000 of 10000 expected sample frames were present"),
              std::string::npos)
        << err_.str();
}

}  // namespace
}  // namespace velundia
