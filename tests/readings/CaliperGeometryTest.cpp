#include "readings/CaliperGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace velundia {
namespace {

TEST(CaliperGeometry, FramesAndColumnsAtEverySweep) {
    struct Case {
        int32_t numerator, denominator;
        int x;
        int64_t frame;   // at pixel x, first visible frame 1000
        int64_t column;  // of that frame
    };
    const Case cases[] = {
        {1, 1, 37, 1037, 37}, {4, 1, 37, 1148, 37},
        {2, 1, 37, 1074, 37}, {1, 4, 37, 1009, 37},  // frame 1009 is drawn at 9 x 4 + 1
        {1, 2, 37, 1018, 37}, {1, 4, 0, 1000, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameAtPixel(1000, c.x, c.numerator, c.denominator), c.frame) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(pixelOfFrame(c.frame, 1000, c.numerator, c.denominator), c.column)
            << c.numerator << "/" << c.denominator;
    }
    // Frames before the first visible one stand left of the box, never at column 0.
    EXPECT_EQ(pixelOfFrame(999, 1000, 4, 1), -1);
    EXPECT_LT(pixelOfFrame(999, 1000, 1, 4), 0);
}

TEST(CaliperGeometry, SnapFindsTheLargerDeflectionNearTheEndWithinTheBoxAndTheFrames) {
    // Frames 900..1099 of a lead: baseline 10, a peak of 800 at frame 1010, a trough of -300 at
    // 1014, a lone spike of 2000 at frame 1030 (too far to be reached from x = 10), a peak of
    // 400 at frame 1002 and 900 at 1097, next to the edges.
    std::vector<int16_t> lead(200, 10);
    auto at = [&](int64_t frame, int16_t v) { lead[static_cast<std::size_t>(frame - 900)] = v; };
    at(1010, 800);
    at(1014, -300);
    at(1030, 2000);
    at(1002, 400);
    at(1097, 900);
    struct Case {
        int64_t firstVisible;
        int32_t numerator, denominator;
        int x, width;
        int expected;
    };
    const Case cases[] = {
        {1000, 1, 1, 12, 100, 10},  // the peak beats the trough: farther from the middle value
        {1000, 1, 1, 20, 100, 14},  // only the trough is within reach
        {1000, 1, 1, 1, 100, 2},    // at the left edge: columns 0..7 only
        {1000, 1, 1, 10, 100, 10},  // already on it
        {1000, 1, 1, 36, 100, 30},  // the spike just within reach
        {1000, 1, 1, 37, 100, 37},  // and just out of it: a flat stretch leaves the end
        {1090, 1, 1, 6, 8, 7},      // the box ends at column 7 (frame 1097): found at the edge
        {1090, 1, 1, 9, 20, 7},     // past the last frame (1099): only frames there are
        {1000, 4, 1, 3, 50, 7},     // 4 frames a column reach 40 frames: the spike at 1030
        {1000, 1, 4, 47, 100, 41},  // 4 columns a frame: frame 1010 drawn at 41
    };
    for (const Case& c : cases)
        EXPECT_EQ(snapToExtreme(lead.data(), static_cast<int64_t>(lead.size()), 900, c.firstVisible, c.x, c.width,
                                c.numerator, c.denominator, SnapRadius),
                  c.expected)
            << "x " << c.x << " at " << c.numerator << "/" << c.denominator << " from " << c.firstVisible;
}

TEST(CaliperGeometry, SnapLeavesAnEndOnAFlatLineOrWhereNoFrameIs) {
    const std::vector<int16_t> flat(100, -7);
    EXPECT_EQ(snapToExtreme(flat.data(), 100, 0, 0, 33, 100, 1, 4, SnapRadius), 33);
    // The view starts past the frames there are, and a box of no width.
    EXPECT_EQ(snapToExtreme(flat.data(), 100, 0, 200, 5, 100, 1, 1, SnapRadius), 5);
    EXPECT_EQ(snapToExtreme(flat.data(), 100, 0, 0, 5, 0, 1, 1, SnapRadius), 5);
}

TEST(CaliperGeometry, BarHeightFindsTheLeadWhoseRowHoldsIt) {
    const std::vector<int> centres = {20, 60, 100};
    struct Case {
        int y;
        int slot;
    };
    const Case cases[] = {{20, 0}, {0, 0}, {40, 0}, {41, 1}, {99, 2}, {120, 2}, {121, -1}, {-1, -1}};
    for (const Case& c : cases) EXPECT_EQ(slotAtHeight(c.y, centres, 40.0), c.slot) << c.y;
    EXPECT_EQ(slotAtHeight(10, {}, 40.0), -1);
}

TEST(CaliperGeometry, MarchingTicksEveryMultipleBothWaysAtEverySweep) {
    struct Case {
        int64_t anchor, interval, firstVisible;
        int width;
        int32_t numerator, denominator;
        std::vector<int> ticks;
    };
    const Case cases[] = {
        {100, 50, 0, 300, 1, 1, {0, 50, 100, 150, 200, 250}},  // back to frame 0 and on
        {1000, 200, 600, 200, 4, 1, {0, 50, 100, 150}},        // sweep 4: frame 1400 is column 200, outside
        {1001, 200, 600, 200, 4, 1, {0, 50, 100, 150}},        // frames 601, 801, ... fall in the same columns
        {10, 3, 2, 40, 1, 4, {9, 21, 33}},                     // sweep 0.25: frames 4, 7, 10 at 4 f + 1
        {10000, 7, 0, 20, 1, 1, {4, 11, 18}},                  // the anchor far to the right
        {-9, 7, 0, 20, 1, 1, {5, 12, 19}},                     // and to the left
        {5, 0, 0, 20, 1, 1, {}},                               // no interval, no ticks
    };
    for (const Case& c : cases)
        EXPECT_EQ(marchingTicks(c.anchor, c.interval, c.firstVisible, c.width, c.numerator, c.denominator), c.ticks)
            << "anchor " << c.anchor << " every " << c.interval << " at " << c.numerator << "/" << c.denominator;
    // One frame a tick at four frames a column: every column once.
    std::vector<int> everyColumn(30);
    std::iota(everyColumn.begin(), everyColumn.end(), 0);
    EXPECT_EQ(marchingTicks(0, 1, 0, 30, 4, 1), everyColumn);
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

// Gaussian noise of standard deviation sigma, the same on every machine (Box-Muller on a fixed
// linear congruential sequence).
std::vector<int16_t> noiseLead(std::size_t frames, double sigma, uint64_t seed) {
    std::vector<int16_t> lead(frames);
    uint64_t state = seed;
    auto uniform = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int16_t& v : lead)
        v = static_cast<int16_t>(
            std::lround(sigma * std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307 * uniform())));
    return lead;
}

// The rule: an end snaps only to a deflection more than five noise units from the window's
// median. On noise alone no end moves, at any place and sweep; a spike of eight noise units
// in the same noise is found from either side; a mains hum is noise, not a deflection; on a
// steady slope whose peak is out of reach the end stays.
TEST(CaliperGeometry, SnapOnlyToADeflectionThatStandsOutOfTheNoise) {
    const std::vector<int16_t> noise = noiseLead(6000, 60, 38);
    for (const int32_t numerator : {1, 4})
        for (int x = 0; x < 600; x += 3)
            EXPECT_EQ(snapToExtreme(noise.data(), 6000, 0, 100, x, 600, numerator, 1, SnapRadius), x)
                << "x " << x << " at " << numerator;

    std::vector<int16_t> spike = noise;
    spike[2000] = static_cast<int16_t>(spike[2000] + 480);
    spike[3000] = static_cast<int16_t>(spike[3000] - 480);
    for (const int x : {495, 500, 505})
        EXPECT_EQ(snapToExtreme(spike.data(), 6000, 0, 1500, x, 600, 1, 1, SnapRadius), 500);
    for (const int x : {96, 104}) EXPECT_EQ(snapToExtreme(spike.data(), 6000, 0, 2900, x, 600, 1, 1, SnapRadius), 100);

    std::vector<int16_t> hum(6000), slope(6000);
    for (std::size_t i = 0; i < hum.size(); ++i) {
        hum[i] = static_cast<int16_t>(std::lround(300 * std::sin(6.283185307 * 50 * static_cast<double>(i) / 1000)));
        slope[i] = static_cast<int16_t>(i % 3000);
    }
    for (int x = 0; x < 600; x += 7) {
        EXPECT_EQ(snapToExtreme(hum.data(), 6000, 0, 0, x, 600, 1, 1, SnapRadius), x) << x;
        EXPECT_EQ(snapToExtreme(slope.data(), 6000, 0, 0, x, 600, 1, 1, SnapRadius), x) << x;
    }
    EXPECT_NEAR(robustNoise(noise.data(), 6000, 13), 60, 6);
    EXPECT_LT(robustNoise(slope.data(), 2000, 13), 5);
}

}  // namespace
}  // namespace velundia
