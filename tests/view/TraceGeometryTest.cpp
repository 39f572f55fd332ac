/*
 * Checks the plain geometry of the trace view: row heights and centres, sample-to-deflection
 * mapping, the visible sample window and scroll range, the sweep points of the five ratios, and
 * ruler spacing. sweep gives default ViewSettings with only the ratio changed. LeadDeflection, the
 * prepared form used in the redraw, is compared with traceDeflection over every int16 sample,
 * gains 1 to 50 and every GainTable divisor. Its SSE2 four-lane form is compared with its scalar
 * form, which ties both faster paths to the plain two divisions.
 */
#include "view/TraceGeometry.h"

#include "recording/LeadSettings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velundia {
namespace {

// Default settings with only the sweep ratio replaced.
ViewSettings sweep(int numerator, int denominator) {
    ViewSettings s;
    s.sweepNumerator = numerator;
    s.sweepDenominator = denominator;
    return s;
}

// The expected values fit height / (shown + 0.5) and a centre of (k - 0.5) rows truncated: 341 /
// 4.5 = 75.78, and 1.5 * 75.78 = 113.67 gives 113; 1400 / 80.5 * 79.5 = 1382.6 gives 1382.
TEST(TraceGeometry, RowCentres) {
    struct Case {
        int height, shown, k, centre;
    } cases[] = {
        {341, 4, 1, 37}, {341, 4, 2, 113}, {341, 4, 3, 189}, {341, 4, 4, 265}, {341, 1, 1, 113}, {1400, 80, 80, 1382},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowCentre(c.k, rowHeight(c.height, c.shown)), c.centre) << c.height << "/" << c.shown << " k " << c.k;
    EXPECT_NEAR(rowHeight(341, 4), 75.78, 0.01);
    EXPECT_NEAR(rowHeight(341, 1), 227.33, 0.01);
}

// The sample is divided by gain, then by divisor, each time truncating toward zero: 199 / 25 = 7
// and 7 / 8 = 0; -124 / 25 = -4. With clipping on, the result is held to plus or minus clipWidth,
// so 24000 becomes 50, but 120 under width 200 stays 120.
TEST(TraceGeometry, DeflectionTruncatesEachDivisionAndClips) {
    struct Case {
        int sample, gain, divisor;
        bool clipping;
        int clipWidth, deflection;
    } cases[] = {
        {1000, 25, 8, false, 50, 5},    {-1000, 25, 8, false, 50, -5}, {199, 25, 8, false, 50, 0},
        {-199, 25, 8, false, 50, 0},    {24000, 1, 1, true, 50, 50},   {-24000, 1, 1, true, 50, -50},
        {24000, 1, 1, false, 50, 24000}, {120, 1, 1, true, 200, 120},  {-32768, 1, 1, false, 50, -32768},
        {32767, 50, 128, false, 50, 5},  {-124, 25, 1, false, 50, -4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(traceDeflection(c.sample, c.gain, c.divisor, c.clipping, c.clipWidth), c.deflection)
            << c.sample << " / " << c.gain << " / " << c.divisor;
        // The prepared object, built once from gain, divisor, clipping and width, must agree for
        // each sample.
        EXPECT_EQ(LeadDeflection(c.gain, c.divisor, c.clipping, c.clipWidth)(c.sample), c.deflection) << c.sample;
    }
}

// The redraw's prepared rule must agree with the plain two divisions for every sample the
// store can hold, every global gain and every per-lead divisor.
TEST(TraceGeometry, PreparedDeflectionEqualsPlainDivisionsForEverySample) {
    // FAIL returns at the first mismatch, so a broken pair reports once instead of 65536 times.
    for (int gain = 1; gain <= 50; ++gain)
        for (const int divisor : GainTable) {
            const LeadDeflection prepared(gain, divisor, false, 0);
            for (int s = INT16_MIN; s <= INT16_MAX; ++s)
                if (prepared(s) != traceDeflection(s, gain, divisor, false, 0)) {
                    FAIL() << s << " / " << gain << " / " << divisor;
                }
        }
    // Clipping is covered here only at gain 1, divisor 1, for every seventh sample.
    const LeadDeflection clipped(1, 1, true, 10);
    for (int s = INT16_MIN; s <= INT16_MAX; s += 7) ASSERT_EQ(clipped(s), traceDeflection(s, 1, 1, true, 10)) << s;
}

#if defined(__SSE2__)
// Four samples at once, as the redraw maps them, lane by lane the same as one at a time: every
// sample, every global gain and per-lead divisor (a product of 1 takes its own way), clipping
// off and on.
TEST(TraceGeometry, FourSamplesAtOnceDeflectAsOneAtATime) {
    for (const bool clipping : {false, true})
        for (int gain = 1; gain <= 50; ++gain)
            for (const int divisor : GainTable) {
                const LeadDeflection prepared(gain, divisor, clipping, 10);
                // Stepping by four covers every int16 sample, because 65536 is a multiple of four:
                // the last group ends exactly at INT16_MAX.
                for (int s = INT16_MIN; s <= INT16_MAX; s += 4) {
                    // The 16-byte alignment is required by _mm_store_si128.
                    alignas(16) int lanes[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), prepared(_mm_setr_epi32(s, s + 1, s + 2, s + 3)));
                    for (int k = 0; k < 4; ++k)
                        if (lanes[k] != prepared(s + k)) FAIL() << s + k << " / " << gain << " / " << divisor << " / " << clipping;
                }
            }
}
#endif

// The cases fit visible = width * numerator / denominator, truncated (621 / 2 = 310), and maximum
// = loaded - visible, floored at 0: 2000 - 2480 gives 0.
TEST(TraceGeometry, VisibleWindowAndScrollRange) {
    struct Case {
        int numerator, denominator, width, loaded, visible, maximum;
    } cases[] = {
        {1, 4, 620, 10000, 155, 9845}, {4, 1, 620, 10000, 2480, 7520}, {1, 1, 620, 10000, 620, 9380},
        {1, 2, 621, 10000, 310, 9690}, {4, 1, 620, 2000, 2480, 0},      {1, 1, 620, 0, 620, 0},
        {1, 1, 620, 620, 620, 0},
    };
    for (const Case& c : cases) {
        const int v = visibleWindow(c.width, sweep(c.numerator, c.denominator));
        EXPECT_EQ(v, c.visible) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(scrollMaximum(c.loaded, v), c.maximum) << c.numerator << "/" << c.denominator;
    }
}

// At W = 620: which samples each ratio draws after the start point and where sample pos + m lands.
TEST(TraceGeometry, SweepRuleForAllFiveRatios) {
    struct Case {
        int numerator, denominator;
        int firstSample, lastSample;  // drawn after the start point
        // At 1/4 and 1/2, each sample spans four or two columns, starting at column 1; at n/1, n
        // samples share a column, so x = m / n.
        int xOf(int m) const {
            if (denominator == 4) return 1 + 4 * m;
            if (denominator == 2) return 1 + 2 * m;
            return m / numerator;
        }
    } cases[] = {{1, 4, 0, 154}, {1, 2, 0, 309}, {1, 1, 1, 619}, {2, 1, 1, 1239}, {4, 1, 1, 2479}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sweep " << c.numerator << "/" << c.denominator);
        const std::vector<SweepPoint> points = sweepPoints(620, sweep(c.numerator, c.denominator));
        // One point per drawn sample plus the start point at (0, 0): at 1/1, samples 1..619 give
        // 620.
        ASSERT_EQ(points.size(), std::size_t(c.lastSample - c.firstSample + 2));
        EXPECT_EQ(points[0].x, 0);
        EXPECT_EQ(points[0].sample, 0);
        for (std::size_t j = 1; j < points.size(); ++j) {
            const int m = c.firstSample + int(j) - 1;
            ASSERT_EQ(points[j].sample, m);
            ASSERT_EQ(points[j].x, c.xOf(m)) << "sample " << m;
            // The step the printed page scales gives both, so paper and screen follow one rule.
            ASSERT_EQ(points[j].x, points[j].step / c.numerator);
            ASSERT_EQ(points[j].sample, points[j].step / c.denominator);
        }
        // At 1/4, the last sample, 154, lands at 1 + 4 * 154 = 617, still inside the 620 columns.
        EXPECT_LT(points.back().x, 620);
    }
}

// The values are in columns: 20, 100 and 1000 samples times columns per sample. At 1/4, 20 samples
// are 80 columns; at 4/1, they are 5.
TEST(TraceGeometry, RulerSpacingIsTwentyHundredAndThousandSamples) {
    struct Case {
        int numerator, denominator, small, middle, large;
    } cases[] = {{1, 4, 80, 400, 4000}, {1, 2, 40, 200, 2000}, {1, 1, 20, 100, 1000}, {2, 1, 10, 50, 500}, {4, 1, 5, 25, 250}};
    for (const Case& c : cases) {
        const RulerSpacing r = rulerSpacing(sweep(c.numerator, c.denominator));
        EXPECT_EQ(r.small, c.small);
        EXPECT_EQ(r.middle, c.middle);
        EXPECT_EQ(r.large, c.large);
    }
}

}  // namespace
}  // namespace velundia
