#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

struct AppliedFiltering;

// How a lead's display filter runs: forward and backward (no delay: the timing calipers read
// stays true), or forward only, as an amplifier filters.
enum class FilterMode { ZeroPhase, Causal };

// One lead's display filter. A cut-off of 0 is off. Frequencies in hertz.
struct LeadFilter {
    double highPass = 0;
    double lowPass = 0;
    double notch = 0;
    FilterMode mode = FilterMode::ZeroPhase;
    // A preset asked for a low-pass the sampling rate cannot carry: it is left off and named so.
    bool lowPassAboveNyquist = false;
    // That low-pass, in hertz (0 when none was left off), so every text can say which was dropped.
    double droppedLowPass = 0;

    bool active() const { return highPass > 0 || lowPass > 0 || notch > 0; }
    bool operator==(const LeadFilter& o) const {
        return highPass == o.highPass && lowPass == o.lowPass && notch == o.notch && mode == o.mode &&
               lowPassAboveNyquist == o.lowPassAboveNyquist && droppedLowPass == o.droppedLowPass;
    }
    bool operator!=(const LeadFilter& o) const { return !(*this == o); }
};

// One second-order section, a0 = 1, run in transposed direct form II:
// y = b0 x + z0;  z0 = b1 x - a1 y + z1;  z1 = b2 x - a2 y.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// A lead filter made for one sampling rate: its sections (high-pass, low-pass, notch, those
// switched on), their steady-state start per unit input, and how far beyond a stretch the
// file must be read so that the stretch comes out as filtering the whole channel gives it.
struct FilterDesign {
    std::vector<Biquad> sections;
    std::vector<double> steadyState;  // z0, z1 of each section for a constant input of 1
    FilterMode mode = FilterMode::ZeroPhase;
    int padding = 0;     // odd reflection at the file's ends: 3 x (2 x sections + 1) frames
    int64_t margin = 0;  // frames read before (and, zero-phase, after) a stretch
    double slowestPole = 0;  // the largest radius of the sections' poles

    bool sameAs(const FilterDesign& o) const;
};

// How far into a recording from either end a zero-phase filter's start-up still shows. Run over
// the whole channel, each pass starts at the outer end of its odd padding from the steady state
// of the first value there, and the difference from the state a longer recording would have had
// dies away as its slowest pole does: by r^n after n frames. The edge is where it has not yet
// fallen to EdgeTransientShare of its size at the recording's own first (or last) frame:
// ceil(ln(share) / ln(r)) frames. 0 for a causal filter or none at all.
constexpr double EdgeTransientShare = 0.01;
int64_t zeroPhaseEdgeFrames(const FilterDesign& design);

// The highest cut-off a rate (in samples a second) carries: a filter needs f < rate / 2.
double nyquist(double rate);

// The lowest cut-off a rate carries. A filter's margins (FilterDesign::margin) grow as its
// cut-off falls: about 3.2 x rate / f frames on each side of a stretch for a high-pass or
// low-pass of f Hz, about 134 x rate / f for a notch. The range keeps them within
// MaxFilterMargin frames (at 2000/s: 630,000 frames, 5 minutes; at most about 0.8 GB for 80
// channels of doubles on both sides), and keeps every coefficient far from the cancellation a
// pole at 1 brings in double precision: high-pass and low-pass from 0.01 Hz (from rate /
// 200000 above 2000/s), notch from 1 Hz (from rate / 2000 above 2000/s).
constexpr double LowestPass = 0.01;
constexpr double PassRatePerLowest = 200000;
constexpr double LowestNotch = 1;
constexpr double NotchRatePerLowest = 2000;
constexpr int64_t MaxFilterMargin = 700000;
double lowestCutoff(bool notch, double rate);

// Makes the filter for rate: Butterworth high-pass and low-pass of order 2 (bilinear, with the
// cut-off prewarped) and a notch of quality 30. False with the reason when a cut-off is not a
// number or outside its range (lowestCutoff up to below half the rate), the high-pass is not
// below the low-pass, or the margins would pass MaxFilterMargin; design is then left as it was.
bool designFilter(const LeadFilter& filter, double rate, FilterDesign& design, std::string& why);

// Whether filter can be made at rate; why says what is wrong.
bool filterPossible(const LeadFilter& filter, double rate, std::string& why);

// The named settings of the filter dialog and the command line.
struct FilterPreset {
    const char* name;
    const char* key;  // the command line's short name, "surface-diagnostic"
    double highPass;
    double lowPass;
    // Whether the setting is usually read with the mains notch: every band that passes the mains
    // frequency; not the monitor band, whose low-pass already takes it away.
    bool usualNotch;
};
const std::vector<FilterPreset>& filterPresets();
// The preset's filter at rate (zero-phase); a low-pass at or above half the rate is left off and
// marked (lowPassAboveNyquist, droppedLowPass). The notch is mains (50 or 60 Hz) where the preset
// usually has one, else off; 0: off.
LeadFilter presetFilter(const FilterPreset& preset, double rate, double mains = 0);
// Whether a lead name is one of the twelve standard leads (I, II, III, aVR, aVL, aVF, V1..V6),
// spaces and case aside.
bool isStandardLeadName(const std::string& name);

// "30", "0.05", "1.5": a cut-off as written in the texts below.
std::string hertzText(double hertz);
// The EDF+ prefilter form: "HP:30Hz LP:500Hz N:50Hz", the parts that are on.
std::string edfPrefilterText(const LeadFilter& filter);
// Everything the samples have been through (filter/AppliedFiltering) in that form, with
// " causal" after it when the display filter ran forward only; empty when nothing is known.
std::string edfPrefilterText(const AppliedFiltering& applied);
// For the reader: "HP 30 Hz, LP 500 Hz, notch 50 Hz", ", causal" when forward only, and
// "LP off (at or above Nyquist)" for a preset's low-pass the rate cannot carry. Empty when off.
std::string filterDescription(const LeadFilter& filter);

// The mark beside a filtered lead's name on paper: "~0.05-150Hz N50", "~HP30Hz c" (c: causal).
// Empty when off.
std::string shortFilterText(const LeadFilter& filter);

// A filter written as comma-separated parts: hpF, lpF, notchF (F in hertz), causal,
// zerophase, off, or one preset by its name or key ("surface-diagnostic"). A preset combines
// with causal, zerophase and notchF ("surface-diagnostic,causal"), not with hpF or lpF; each
// part is given at most once, and off stands alone: a contradiction ("hp1,hp2", "hp1,off") is
// refused naming both parts. False with the part that is wrong.
bool parseFilterText(const std::string& given, double rate, LeadFilter& filter, std::string& why);

}  // namespace velundia
