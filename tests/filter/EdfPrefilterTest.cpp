#include "filter/AppliedFiltering.h"
#include "filter/FilterDesign.h"

#include <gtest/gtest.h>

#include <string>

namespace velundia {
namespace {

LeadFilter displayFilterOf(double highPass, double lowPass, double notch, FilterMode mode = FilterMode::ZeroPhase) {
    LeadFilter f;
    f.highPass = highPass;
    f.lowPass = lowPass;
    f.notch = notch;
    f.mode = mode;
    return f;
}

// What the samples went through: the higher high-pass, the lower low-pass, the notch, in the
// EDF+ form, "causal" when the display filter ran forward only.
TEST(EdfPrefilter, TheRecordingsBandAndTheDisplayFilterTogether) {
    struct Case {
        const char *hpf, *lpf;
        LeadFilter shown;
        double rate;
        AppliedFiltering applied;
        const char* text;
    } cases[] = {
        {"30", "500", displayFilterOf(0, 0, 60), 2000, {30, 500, 60, false}, "HP:30Hz LP:500Hz N:60Hz"},
        {"0.05", "150", displayFilterOf(30, 0, 0), 1000, {30, 150, 0, false}, "HP:30Hz LP:150Hz"},
        {"30",
         "500",
         displayFilterOf(0.5, 40, 0, FilterMode::Causal),
         1000,
         {30, 40, 0, true},
         "HP:30Hz LP:40Hz causal"},
        {"0.05 ", " 100", displayFilterOf(0.5, 150, 50), 1000, {0.5, 100, 50, false}, "HP:0.5Hz LP:100Hz N:50Hz"},
        // A recorded text that is no number counts as none.
        {"DC", "OFF", displayFilterOf(0, 40, 0), 1000, {0, 40, 0, false}, "LP:40Hz"},
        {"", "1e", displayFilterOf(1, 0, 0), 1000, {1, 0, 0, false}, "HP:1Hz"},
        {"-5", "0", displayFilterOf(0, 0, 0), 1000, {0, 0, 0, false}, ""},
        // A low-pass the rate cannot carry was never applied.
        {"0.05", "", displayFilterOf(0, 600, 0), 1000, {0.05, 0, 0, false}, "HP:0.05Hz"},
        {"", "", displayFilterOf(0, 0, 50, FilterMode::Causal), 1000, {0, 0, 50, true}, "N:50Hz causal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hpf) + " / " + c.lpf + " -> " + c.text);
        const AppliedFiltering a = appliedFiltering(c.hpf, c.lpf, c.shown, c.rate);
        EXPECT_EQ(a.highPassHz, c.applied.highPassHz);
        EXPECT_EQ(a.lowPassHz, c.applied.lowPassHz);
        EXPECT_EQ(a.notchHz, c.applied.notchHz);
        EXPECT_EQ(a.causal, c.applied.causal);
        EXPECT_EQ(edfPrefilterText(a), c.text);
    }
}

}  // namespace
}  // namespace velundia
