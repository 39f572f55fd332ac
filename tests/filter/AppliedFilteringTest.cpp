#include "filter/AppliedFiltering.h"

#include <gtest/gtest.h>

namespace velundia {
namespace {

LeadFilter shownFilter(double hp, double lp, double notch, FilterMode mode = FilterMode::ZeroPhase) {
    LeadFilter f;
    f.highPass = hp;
    f.lowPass = lp;
    f.notch = notch;
    f.mode = mode;
    return f;
}

TEST(AppliedFiltering, CombinesTheRecordedBandWithTheShownFilter) {
    struct Case {
        const char* hpf;
        const char* lpf;
        LeadFilter shown;
        double rate;
        AppliedFiltering expected;
    } cases[] = {
        // As recorded: the channel table's band, nothing else.
        {"0.05", "150", LeadFilter{}, 1000, {0.05, 150, 0, false}},
        // The higher high-pass, the lower low-pass, the notch.
        {"0.05", "150", shownFilter(30, 0, 60), 1000, {30, 150, 60, false}},
        {"30", "500", shownFilter(0, 0, 60), 2000, {30, 500, 60, false}},
        {"30", "500", shownFilter(1, 100, 0, FilterMode::Causal), 2000, {30, 100, 0, true}},
        {"  0.5 ", " 40", shownFilter(0.05, 150, 50), 1000, {0.5, 40, 50, false}},
        // A band text that is not a number (or zero) counts as none.
        {"DC", "", shownFilter(0, 100, 0), 1000, {0, 100, 0, false}},
        {"0", "1e3", LeadFilter{}, 1000, {0, 0, 0, false}},
        {"0.05 Hz", "-150", shownFilter(1, 0, 0), 1000, {1, 0, 0, false}},
        // A filter the rate cannot carry is never applied.
        {"0.05", "150", shownFilter(0, 600, 0, FilterMode::Causal), 1000, {0.05, 150, 0, false}},
    };
    for (const Case& c : cases) {
        const AppliedFiltering got = appliedFiltering(c.hpf, c.lpf, c.shown, c.rate);
        SCOPED_TRACE(std::string(c.hpf) + " / " + c.lpf);
        EXPECT_DOUBLE_EQ(got.highPassHz, c.expected.highPassHz);
        EXPECT_DOUBLE_EQ(got.lowPassHz, c.expected.lowPassHz);
        EXPECT_DOUBLE_EQ(got.notchHz, c.expected.notchHz);
        EXPECT_EQ(got.causal, c.expected.causal);
    }
}

}  // namespace
}  // namespace velundia
