/*
 * Checks how raw sample units and trace-box pixel heights become millivolt text, and how a
 * channel's start, end, lowest and highest values over a stretch of frames are read. MemoryFrames
 * supplies file values from a formula. loadedSection builds a store of frames 100..149 of that
 * same file, with its rows swapped and one planted value. So every expectation can be worked out
 * by hand and shows whether the store or the file answered.
 */
#include "output/RecordingExport.h"
#include "readings/Amplitude.h"
#include "tests/support/TinyRecording.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {
namespace {

TEST(Amplitude, MillivoltsFromEachCalibrationToThreeDecimals) {
    const int32_t plain = rawUnitsPerMillivolt(std::string("1mv"));
    const int32_t twoMv = rawUnitsPerMillivolt(std::string("2mv"));
    ASSERT_EQ(plain, 80 * 86);
    ASSERT_EQ(twoMv, 80 * 215);
    EXPECT_EQ(rawUnitsPerMillivolt(std::string("2MV")), plain);  // only the exact text is the other calibration
    struct Case {
        int64_t raw;
        int32_t units;
        const char* text;
    };
    // Text is rounded to the nearest thousandth. 3 / 6880 is 0.00044 and gives 0.000, while 4 /
    // 6880 is 0.00058 and gives 0.001. -3 gives 0.000 with no minus sign, and 32767 / 6880 is
    // 4.7626, shown as 4.763.
    const Case cases[] = {
        {6880, plain, "1.000"},
        {688, plain, "0.100"},
        {-6880, plain, "-1.000"},
        {17200, twoMv, "1.000"},
        {1720, twoMv, "0.100"},
        {0, plain, "0.000"},
        {3, plain, "0.000"},
        {4, plain, "0.001"},
        {-4, plain, "-0.001"},
        {-3, plain, "0.000"},
        // The 16-bit extremes and the widest peak-to-peak there is.
        {32767, plain, "4.763"},
        {-32768, plain, "-4.763"},
        {32767, twoMv, "1.905"},
        {-32768, twoMv, "-1.905"},
        {65535, plain, "9.525"},
        {65535, twoMv, "3.810"},
    };
    for (const Case& c : cases) EXPECT_EQ(millivoltText(c.raw, c.units), c.text) << c.raw << " / " << c.units;
}

TEST(Amplitude, AHeightOnTheTraceBoxInMillivoltsAtTheLeadsGain) {
    struct Case {
        int pixels, globalGain, divisor;
        int32_t units;
        const char* text;
    };
    // In every case the raw value is pixels times globalGain times divisor: 43 x 20 x 8 is 6880,
    // one millivolt at the plain calibration, and 341 x 50 x 128 is 2182400, which divided by 6880
    // is 317.209.
    const Case cases[] = {
        {43, 20, 8, 6880, "1.000"},                                     // 43 x 160 raw units
        {-43, 20, 8, 6880, "-1.000"},                                   // downwards
        {10, 25, 1, 17200, "0.015"},                                    // a "2mv" channel at gain step 7
        {0, 25, 8, 6880, "0.000"},    {341, 50, 128, 6880, "317.209"},  // the whole box at the smallest gain
    };
    for (const Case& c : cases)
        EXPECT_EQ(millivoltText(rawOfPixels(c.pixels, c.globalGain, c.divisor), c.units), c.text) << c.pixels;
}

// A file of two channels: channel 0 reads frame f as f % 1000, channel 1 as -(f % 1000).
class MemoryFrames final : public FrameSource {
public:
    explicit MemoryFrames(int64_t frames) : frames_(frames) {}
    int channelCount() const override { return 2; }
    int64_t frameCount() const override { return frames_; }
    // Fills out frame by frame with both channels interleaved, covering frames from up to but not
    // including to. When fail is set it returns false with a fixed error text and leaves out as it
    // was.
    bool read(int64_t from, int64_t to, std::vector<int16_t>& out, std::string& error) override {
        if (fail) {
            error = "read error at byte 99: Input/output error";
            return false;
        }
        out.clear();
        for (int64_t f = from; f < to; ++f) {
            out.push_back(static_cast<int16_t>(value(f, 0)));
            out.push_back(static_cast<int16_t>(value(f, 1)));
        }
        return true;
    }
    static int value(int64_t frame, int channel) {
        return static_cast<int>(channel == 0 ? frame % 1000 : -(frame % 1000));
    }
    // Public so a test can make every later read fail.
    bool fail = false;

private:
    int64_t frames_;
};

// The store holds frames 100..149 of that file, its channels swapped by a reorder, and shows
// file channel 1 with one filtered value the file does not have.
testing::TinyRecording loadedSection() {
    auto tiny = testing::TinyRecording::constant({"HBE", "CS"}, 50, 0);
    Recording& r = tiny.rec();
    r.totalSamples = 2000;
    r.sectionStart = 100;
    // Store row 0 now holds file channel 1 and row 1 holds file channel 0, so a request for a file
    // channel only finds the right stored values through this mapping.
    r.fileChannel[0] = 1;
    r.fileChannel[1] = 0;
    for (int s = 0; s < 50; ++s) {
        r.sampleMatrix.row(0)[s] = static_cast<int16_t>(MemoryFrames::value(100 + s, 1));
        r.sampleMatrix.row(1)[s] = static_cast<int16_t>(MemoryFrames::value(100 + s, 0));
    }
    r.sampleMatrix.row(0)[20] = 5000;  // frame 120 as shown
    return tiny;
}

TEST(Amplitude, StretchAcrossTheSectionsEdgesReadsTheFileOutsideAndTheShownValuesInside) {
    auto tiny = loadedSection();
    MemoryFrames file(2000);
    SectionFirstFrames frames(tiny.rec(), &file);
    struct Case {
        int channel;
        int64_t first, last;
        StretchValues expected;
    };
    // Channels here are file channels. In the first case frames 90 and 160 come from the file
    // (-90, -160), but the highest, 5000, exists only in the store at frame 120, which proves the
    // section's frames were taken from there.
    const Case cases[] = {
        {1, 90, 160, {-90, -160, -160, 5000}},    // starts before, ends after the section
        {1, 110, 130, {-110, -130, -130, 5000}},  // inside it
        {0, 140, 160, {140, 160, 140, 160}},      // from inside to after it
        {0, 20, 30, {20, 30, 20, 30}},            // wholly outside it
        {1, 160, 90, {-90, -160, -160, 5000}},    // ends given the other way round
        {0, 1999, 1999, {999, 999, 999, 999}},    // the last frame
    };
    for (const Case& c : cases) {
        StretchValues v;
        std::string error;
        ASSERT_TRUE(stretchValues(frames, c.channel, c.first, c.last, v, error)) << error;
        EXPECT_EQ(v.start, c.expected.start) << c.first << ".." << c.last;
        EXPECT_EQ(v.end, c.expected.end) << c.first << ".." << c.last;
        EXPECT_EQ(v.lowest, c.expected.lowest) << c.first << ".." << c.last;
        EXPECT_EQ(v.highest, c.expected.highest) << c.first << ".." << c.last;
    }
}

TEST(Amplitude, StretchLongerThanOneReadFindsExtremesAtEveryBlockEdge) {
    // f % 1000 peaks at frames 999, 1999, ...; a long stretch is read in several blocks.
    MemoryFrames file(100000);
    // Channel 1 reads -(f % 1000). Each 40000-frame stretch crosses a multiple of 1000, giving
    // highest 0, and a frame ending in 999, giving lowest -999, so peakToPeak is 999 wherever the
    // stretch starts.
    for (const int64_t first : {int64_t{0}, int64_t{16383}, int64_t{16384}, int64_t{50000}}) {
        StretchValues v;
        std::string error;
        ASSERT_TRUE(stretchValues(file, 1, first, first + 40000, v, error)) << error;
        EXPECT_EQ(v.start, MemoryFrames::value(first, 1));
        EXPECT_EQ(v.end, MemoryFrames::value(first + 40000, 1));
        EXPECT_EQ(v.lowest, -999);
        EXPECT_EQ(v.highest, 0);
        EXPECT_EQ(v.peakToPeak(), 999);
    }
}

TEST(Amplitude, FramesThatCannotBeReadAreRefusedWithTheReason) {
    auto tiny = loadedSection();
    MemoryFrames file(2000);
    SectionFirstFrames withFile(tiny.rec(), &file);
    SectionFirstFrames storeOnly(tiny.rec(), nullptr);
    struct Case {
        FrameSource* source;
        int channel;
        int64_t first, last;
        bool failReads;
        const char* error;
    };
    // Without a file the source ends with the section, at 150 frames, so 140..150 asks for frame
    // 150 and is refused; with the file the last frame is 1999. Channel 2 is reported as channel
    // 3, counting from one.
    const Case cases[] = {
        {&storeOnly, 0, 90, 120, false, "are not loaded"},
        {&storeOnly, 0, 140, 150, false, "are not in the recording's 150 frames"},
        {&withFile, 0, 1990, 2000, false, "are not in the recording's 2000 frames"},
        {&withFile, 0, -1, 10, false, "are not in the recording"},
        {&withFile, 2, 10, 20, false, "channel 3 is not in the recording"},
        {&withFile, 0, 90, 120, true, "read error at byte 99"},
    };
    for (const Case& c : cases) {
        // Set on each pass, so only the last case reads with failing reads; its error must carry
        // the source's own text.
        file.fail = c.failReads;
        StretchValues v;
        std::string error;
        EXPECT_FALSE(stretchValues(*c.source, c.channel, c.first, c.last, v, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Inside the section the store alone answers.
    StretchValues v;
    std::string error;
    // Every file read now fails, so success for 100..149 shows frames wholly inside the section
    // never reach the file, and highest 5000 is the stored value.
    file.fail = true;
    EXPECT_TRUE(stretchValues(withFile, 1, 100, 149, v, error)) << error;
    EXPECT_TRUE(stretchValues(storeOnly, 1, 100, 149, v, error)) << error;
    EXPECT_EQ(v.highest, 5000);
}

}  // namespace
}  // namespace velundia
