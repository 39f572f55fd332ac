/*
 * Checks which cut-offs and sampling rates designFilter accepts, and the reason it gives for each
 * refusal. It also checks that the sections it makes match scipy's Butterworth and notch
 * coefficients and that their margins stay within MaxFilterMargin. Further tests cover how presets
 * drop a low-pass at or above Nyquist, how filter texts are parsed and described, which lead names
 * count as standard, and how many frames a zero-phase filter's edge spans. Most tests run a table
 * of cases through one loop, where an empty expected reason means success. Each refusal must leave
 * the design or filter passed in exactly as it was.
 */
#include "filter/FilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velundia {
namespace {

// Builds a LeadFilter with the given high-pass, low-pass and notch in Hz, with every other field
// at its default; the cases pass 0 for a part they leave out.
LeadFilter filterOf(double hp, double lp, double notch) {
    LeadFilter f;
    f.highPass = hp;
    f.lowPass = lp;
    f.notch = notch;
    return f;
}

// Each case names a piece the refusal reason must contain. An empty piece means the filter must be
// made, as for a 900 Hz low-pass at 2000 per second, whose half-rate limit is 1000 Hz.
TEST(FilterDesign, RefusesFiltersThatCannotBeBuiltAndSaysWhy) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        LeadFilter filter;
        double rate;
        const char* because;
    } cases[] = {
        {filterOf(-1, 0, 0), 1000, "high-pass -1 Hz lies outside the range this program filters exactly: high-pass "
                                   "from 0.01 Hz up to below 500 Hz (half the sampling rate)"},
        {filterOf(nan, 0, 0), 1000, "not a number"},
        {filterOf(0, 500, 0), 1000, "at or above half the sampling rate (500 Hz)"},
        {filterOf(0, 900, 0), 2000, ""},  // fine at 2000 per second
        {filterOf(0, 0, 60), 100, "at or above half"},
        {filterOf(40, 40, 0), 1000, "must lie below the low-pass"},
        {filterOf(150, 40, 0), 1000, "must lie below the low-pass"},
        {filterOf(0.05, 150, 50), 0, "rate is not known"},
    };
    for (const Case& c : cases) {
        FilterDesign design;
        // An arbitrary margin is set before the call, so a refusal that still wrote into the
        // design shows up as a changed margin.
        design.margin = 12345;
        std::string why;
        const bool made = designFilter(c.filter, c.rate, design, why);
        // Success must match an empty expected piece: made is true exactly when the case expects
        // no reason.
        EXPECT_EQ(made, std::string(c.because).empty()) << why;
        if (!made) {
            // Only a piece of the reason is compared, so the wording around it can change without
            // breaking the case.
            EXPECT_NE(why.find(c.because), std::string::npos) << why;
            EXPECT_EQ(design.margin, 12345) << "a refused filter leaves the design as it was";
        }
    }
}

// The cut-offs filtered exactly, at the ends of their range and just past them: below the range
// the sections lose their cut-off to cancellation in double precision (full-scale garbage was
// written) and their margins outgrow the memory budget.
TEST(FilterDesign, OnlyCutoffsOfTheStatedRangeAreMadeAndTheirMarginsFitTheBudget) {
    struct Case {
        LeadFilter filter;
        double rate;
        const char* because;  // empty: made
    } cases[] = {
        {filterOf(1e-6, 0, 0), 2000, "high-pass 1e-06 Hz lies outside the range this program filters exactly: high-pass "
                                     "from 0.01 Hz up to below 1000 Hz"},
        {filterOf(1e-7, 0, 0), 2000, "from 0.01 Hz"},
        {filterOf(0, 1e-9, 0), 2000, "low-pass 1e-09 Hz lies outside the range"},
        {filterOf(0, 0, 1e-6), 2000, "notch 1e-06 Hz lies outside the range this program filters exactly: notch from 1 Hz"},
        {filterOf(0.0099, 0, 0), 1000, "from 0.01 Hz"},
        {filterOf(0, 0, 0.99), 1000, "notch from 1 Hz"},
        {filterOf(0.05, 0, 0), 20000, "high-pass from 0.1 Hz up to below 10000 Hz"},  // rate / 200000
        {filterOf(0, 0, 5), 20000, "notch from 10 Hz"},                                // rate / 2000
        {filterOf(0.01, 0, 0), 1000, ""},
        {filterOf(0.01, 0, 0), 2000, ""},
        {filterOf(0, 0.01, 0), 2000, ""},
        {filterOf(0.01, 0.02, 1), 2000, ""},
        {filterOf(0.05, 0, 0), 10000, ""},
        {filterOf(0, 0, 10), 20000, ""},
        {filterOf(0, 999.9, 0), 2000, ""},
    };
    for (const Case& c : cases) {
        FilterDesign design;
        std::string why;
        const bool made = designFilter(c.filter, c.rate, design, why);
        EXPECT_EQ(made, std::string(c.because).empty()) << c.filter.highPass << " " << c.filter.lowPass << " "
                                                         << c.filter.notch << " at " << c.rate << ": " << why;
        if (!made) {
            EXPECT_NE(why.find(c.because), std::string::npos) << why;
            continue;
        }
        // Every design that is made keeps its margin within the budget, including those at the
        // very ends of the accepted range.
        EXPECT_LE(design.margin, MaxFilterMargin);
        // Each section's gain at 0 Hz is what it must be (1, or 0 for a high-pass) to a millionth.
        for (std::size_t k = 0; k < design.sections.size(); ++k) {
            const Biquad& q = design.sections[k];
            // At 0 Hz z is 1, so a section's gain reduces to (b0 + b1 + b2) / (1 + a1 + a2). For
            // the 30 Hz high-pass below, 0.8752 - 1.7504 + 0.8752 gives 0.
            const double gain = (q.b0 + q.b1 + q.b2) / (1.0 + q.a1 + q.a2);
            // The first section is taken to be the high-pass whenever one is asked for, so only it
            // may pass nothing at 0 Hz; low-pass and notch sections must pass 0 Hz unchanged.
            EXPECT_NEAR(gain, k == 0 && c.filter.highPass > 0 ? 0.0 : 1.0, 1e-6) << "section " << k << " at " << c.rate;
        }
    }
    // 0.01 Hz at 2000 per second: about 5 minutes of margin on each side, within the budget.
    FilterDesign lowest;
    std::string why;
    ASSERT_TRUE(designFilter(filterOf(0.01, 0, 0), 2000, lowest, why));
    // 600000 frames at 2000 per second is 300 seconds, the five minutes named above.
    EXPECT_GT(lowest.margin, 600000);
    EXPECT_LE(lowest.margin, MaxFilterMargin);
}

TEST(FilterDesign, SectionsAreScipysButterworthAndNotch) {
    // butter(2, 30, 'high', fs=1000, output='sos'), butter(2, 150, 'low', fs=1000, output='sos'),
    // iirnotch(50, 30, fs=1000), as scipy prints them.
    FilterDesign d;
    std::string why;
    // A 30 Hz high-pass, 150 Hz low-pass and 50 Hz notch at 1000 per second, so each part gets one
    // section.
    ASSERT_TRUE(designFilter(filterOf(30, 150, 50), 1000, d, why)) << why;
    // Sections come in the order high-pass, low-pass, notch, which the expected rows follow.
    ASSERT_EQ(d.sections.size(), 3u);
    const double expected[3][5] = {
        {0.8751830924381347, -1.7503661848762695, 0.8751830924381347, -1.734725768809275, 0.7660066009432638},
        {0.1311064399166259, 0.2622128798332519, 0.1311064399166259, -0.7477891782585034, 0.2722149379250072},
        {0.9947912376593769, -1.8922053778585426, 0.9947912376593769, -1.8922053778585426, 0.9895824753187539},
    };
    for (int s = 0; s < 3; ++s) {
        const Biquad& q = d.sections[static_cast<std::size_t>(s)];
        const double got[5] = {q.b0, q.b1, q.b2, q.a1, q.a2};
        // Terms are compared as b0, b1, b2, a1, a2 to within 1e-12 of scipy's printed values, with
        // a0 taken as 1.
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[k], expected[s][k], 1e-12) << "section " << s << " term " << k;
    }
    EXPECT_EQ(d.padding, 21);
    // The slowest pole (the notch's, radius 0.99479) sets the margin: 14 of its time constants.
    EXPECT_GT(d.margin, 2600);
    EXPECT_LT(d.margin, 2800);
}

TEST(FilterDesign, PresetLowPassAtNyquistIsLeftOffAndNamed) {
    // The name check makes a reordered preset table fail here instead of silently testing another
    // preset.
    const FilterPreset& bipolar = filterPresets()[2];
    EXPECT_STREQ(bipolar.name, "intracardiac bipolar 30-500 Hz");
    const LeadFilter at1000 = presetFilter(bipolar, 1000);
    // At 1000 per second the preset's 500 Hz low-pass sits exactly at Nyquist, so it is set to 0
    // and flagged instead of making the preset fail.
    EXPECT_EQ(at1000.lowPass, 0);
    EXPECT_TRUE(at1000.lowPassAboveNyquist);
    EXPECT_EQ(filterDescription(at1000), "HP 30 Hz, LP off (at or above Nyquist)");
    EXPECT_EQ(at1000.droppedLowPass, 500);  // which low-pass was left off, for every text that says so
    // The EDF prefilter text lists only what is applied, so the dropped low-pass is absent from
    // it.
    EXPECT_EQ(edfPrefilterText(at1000), "HP:30Hz");
    // At 2000 per second Nyquist is 1000 Hz, so the same preset keeps its 500 Hz low-pass.
    const LeadFilter at2000 = presetFilter(bipolar, 2000);
    EXPECT_EQ(at2000.lowPass, 500);
    EXPECT_EQ(edfPrefilterText(at2000), "HP:30Hz LP:500Hz");
}

TEST(FilterDesign, TextsNameEveryPart) {
    LeadFilter f = filterOf(0.05, 150, 60);
    // The EDF text is compact and leaves the mode out; the description spells out units and adds
    // the mode when it is causal.
    EXPECT_EQ(edfPrefilterText(f), "HP:0.05Hz LP:150Hz N:60Hz");
    f.mode = FilterMode::Causal;
    EXPECT_EQ(filterDescription(f), "HP 0.05 Hz, LP 150 Hz, notch 60 Hz, causal");
    // A filter with every part left out is described as an empty string.
    EXPECT_EQ(filterDescription(LeadFilter{}), "");
}

TEST(FilterDesign, SpecsFromTheCommandLine) {
    struct Case {
        const char* given;
        double rate;
        bool ok;
        const char* expect;  // the description, or a piece of the reason
    } cases[] = {
        {"hp30,lp500,notch50", 2000, true, "HP 30 Hz, LP 500 Hz, notch 50 Hz"},
        {"hp0.05,lp150,causal", 1000, true, "HP 0.05 Hz, LP 150 Hz, causal"},
        {"HP1Hz, LP40", 1000, true, "HP 1 Hz, LP 40 Hz"},
        {"surface-monitor", 1000, true, "HP 0.5 Hz, LP 40 Hz"},
        {"intracardiac bipolar 30-500 Hz", 1000, true, "HP 30 Hz, LP off (at or above Nyquist)"},
        {"hp30,lp500", 1000, false, "low-pass 500 Hz lies at or above half the sampling rate"},
        {"hp30,lpx", 1000, false, "\"lpx\""},
        {"hp0", 1000, false, "\"hp0\": a cut-off must be a number above 0 Hz"},
        {"hp-5", 1000, false, "\"hp-5\""},
        {"hpnan", 1000, false, "\"hpnan\""},
        {"bandpass", 1000, false, "\"bandpass\" is not a filter part"},
        {"hp40,lp30", 1000, false, "must lie below the low-pass"},
        {"", 1000, false, "names no filter"},
        {"hp1e-6", 1000, false, "lies outside the range this program filters exactly: high-pass from 0.01 Hz"},
        {"notch1e-6", 1000, false, "notch from 1 Hz"},
        // A preset combines with the mode and a notch; the preset's low-pass left off is named.
        {"surface-diagnostic,causal", 1000, true, "HP 0.05 Hz, LP 150 Hz, causal"},
        {"causal, intracardiac-bipolar, notch50", 1000, true, "HP 30 Hz, LP off (at or above Nyquist), notch 50 Hz, causal"},
        {"surface monitor 0.5-40 Hz,zerophase", 1000, true, "HP 0.5 Hz, LP 40 Hz"},
        // Contradictions are refused naming both parts, never settled by keeping the last.
        {"hp1,hp2,hp3", 1000, false, "\"hp1\" and \"hp2\" contradict each other"},
        {"hp1,off", 1000, false, "\"hp1\" and \"off\" contradict each other"},
        {"off,lp40", 1000, false, "\"off\" and \"lp40\" contradict each other"},
        {"causal,zerophase", 1000, false, "\"causal\" and \"zerophase\" contradict each other"},
        {"surface-diagnostic,lp40", 1000, false, "\"surface-diagnostic\" and \"lp40\" contradict each other"},
        {"hp1,surface-monitor", 1000, false, "\"hp1\" and \"surface-monitor\" contradict each other"},
        {"surface-monitor,surface-diagnostic", 1000, false, "contradict each other: give each of hpF, lpF, notchF, a preset"},
        {"off", 1000, true, ""},
    };
    for (const Case& c : cases) {
        // Starts from a filter no case produces, so a refused text that wrote anything into it
        // fails the equality check below.
        LeadFilter f = filterOf(1, 2, 3);
        std::string why;
        EXPECT_EQ(parseFilterText(c.given, c.rate, f, why), c.ok) << c.given << ": " << why;
        if (c.ok)
            EXPECT_EQ(filterDescription(f), c.expect) << c.given;
        else {
            EXPECT_NE(why.find(c.expect), std::string::npos) << c.given << ": " << why;
            EXPECT_EQ(f, filterOf(1, 2, 3)) << c.given << ": a refused filter text changes nothing";
        }
    }
}

TEST(FilterDesign, StandardLeadNames) {
    // Matching ignores case and surrounding spaces, as "AVL", "avf", "V6 " and " v3" show; V7, IV
    // and intracardiac names are not standard.
    for (const char* name : {"I", "II", "III", "aVR", "AVL", "avf", "V1", "V6 ", " v3"}) EXPECT_TRUE(isStandardLeadName(name)) << name;
    for (const char* name : {"V7", "HRA", "CS 1-2", "IV", "", "ABL d"}) EXPECT_FALSE(isStandardLeadName(name)) << name;
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

// The stretch at each end where a zero-phase filter's start-up shows: from its slowest pole
// (scipy's poles give the same frames), the same seconds at any rate, none for a causal filter.
TEST(FilterDesign, ZeroPhaseEdgeFromTheSlowestPole) {
    struct Case {
        const char* filter;
        double rate;
        int64_t frames;
    };
    // hp0.05 gives 20731 frames at 1000 per second and 41462 at 2000: twice the frames for the
    // same seconds. A causal filter has no edge.
    const Case cases[] = {
        {"hp0.05", 1000, 20731}, {"hp0.05", 2000, 41462}, {"hp0.5", 1000, 2074},
        {"hp30", 1000, 35},      {"notch50", 1000, 880},  {"hp0.05,causal", 1000, 0},
    };
    for (const Case& c : cases) {
        LeadFilter filter;
        FilterDesign design;
        std::string why;
        // The text is parsed and then designed, since the edge is worked out from the design's
        // sections.
        ASSERT_TRUE(parseFilterText(c.filter, c.rate, filter, why)) << why;
        ASSERT_TRUE(designFilter(filter, c.rate, design, why)) << why;
        EXPECT_EQ(zeroPhaseEdgeFrames(design), c.frames) << c.filter << " at " << c.rate;
    }
    // A design with no sections has no edge.
    EXPECT_EQ(zeroPhaseEdgeFrames(FilterDesign{}), 0);
}

}  // namespace
}  // namespace velundia
