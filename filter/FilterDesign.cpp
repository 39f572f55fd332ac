/*
 * Turns a lead's display filter settings into second-order sections for one sampling rate, and
 * writes and reads the texts that name such a filter. designFilter first runs filterPossible, then
 * builds the high-pass, low-pass and notch sections in that order, each section's steady-state
 * start for a constant input, and the margins a stretch needs, refusing margins past
 * MaxFilterMargin. parseFilterText builds a LeadFilter from comma-separated parts, takes preset
 * bands through presetFilter and ends with filterPossible, so what it returns has passed the range
 * checks designFilter starts with.
 */
#include "filter/FilterDesign.h"

#include "filter/AppliedFiltering.h"
#include "recording/OneLineText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>

namespace velundia {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Centre frequency over the -3 dB bandwidth: a 50 Hz notch removes a band about 1.7 Hz wide.
constexpr double NotchQuality = 30;
// A stretch's start state is the steady state of its first input frame; the difference from the
// true state dies away with the slowest pole. After 14 of its time constants it is below
// 0.03 raw units for a full-scale square wave (measured against whole-channel filtering),
// far inside a microvolt (6.88 raw units at 80 x 86 per millivolt).
constexpr double SettlingTimeConstants = 14;

// Both kinds share a1 and a2. The high-pass numerator norm x (1, -2, 1) sums to 0, so 0 Hz is
// removed, and the low-pass's DC gain comes out exactly 1. At a quarter of the rate k = 1 and norm
// = 0.2929, giving the low-pass b = 0.2929, 0.5858, 0.2929, a1 = 0 and a2 = 0.1716.
Biquad butterworth(double cutoff, double rate, bool highPass) {
    // The analogue prototype's poles at 135 and 225 degrees, mapped by the bilinear transform
    // with the cut-off prewarped: K = tan(pi fc / fs).
    const double k = std::tan(Pi * cutoff / rate);
    const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
    Biquad s;
    if (highPass) {
        s.b0 = norm;
        s.b1 = -2.0 * norm;
        s.b2 = norm;
    } else {
        s.b0 = k * k * norm;
        s.b1 = 2.0 * s.b0;
        s.b2 = s.b0;
    }
    s.a1 = 2.0 * (k * k - 1.0) * norm;
    s.a2 = (1.0 - std::sqrt(2.0) * k + k * k) * norm;
    return s;
}

// With gb = 1/sqrt 2 the factor before the tangent is 1, so beta = tan(bw / 2). b1 equals a1, and
// numerator and denominator both sum to 2 gain (1 - cos w0), a DC gain of exactly 1. At 50 Hz and
// 1000/s: w0 = 0.314 rad, bw = 0.0105, beta = 0.0052, gain = 0.9948, a2 = 0.9896.
Biquad notchSection(double f0, double rate) {
    // Bandwidth f0 / Q at the -3 dB points.
    double w0 = 2.0 * f0 / rate;
    double bw = w0 / NotchQuality;
    bw *= Pi;
    w0 *= Pi;
    const double gb = 1.0 / std::sqrt(2.0);
    const double beta = (std::sqrt(1.0 - gb * gb) / gb) * std::tan(bw / 2.0);
    const double gain = 1.0 / (1.0 + beta);
    Biquad s;
    s.b0 = gain;
    s.b1 = gain * -2.0 * std::cos(w0);
    s.b2 = gain;
    s.a1 = -2.0 * gain * std::cos(w0);
    s.a2 = 2.0 * gain - 1.0;
    return s;
}

// Gives the largest root magnitude of z^2 + a1 z + a2; the complex square root also covers a
// complex pole pair. The quarter-rate low-pass gives sqrt 0.1716 = 0.414, and the 50 Hz notch at
// 1000/s gives sqrt 0.9896 = 0.9948.
double poleRadius(const Biquad& s) {
    const std::complex<double> root = std::sqrt(std::complex<double>(s.a1 * s.a1 - 4.0 * s.a2, 0.0));
    return std::max(std::abs((-s.a1 + root) / 2.0), std::abs((-s.a1 - root) / 2.0));
}

// A cut-off's kind as the texts name it.
enum class CutoffKind { HighPass, LowPass, Notch };

const char* kindName(CutoffKind kind) {
    return kind == CutoffKind::HighPass ? "high-pass" : kind == CutoffKind::LowPass ? "low-pass" : "notch";
}

// Fills why only when it returns false. Only NaN fails hertz == hertz. An infinite cut-off fails
// the half-rate test, and a negative one passes that test but falls below the lowest cut-off.
bool cutoffPossible(CutoffKind kind, double hertz, double rate, std::string& why) {
    const char* what = kindName(kind);
    if (!(hertz == hertz)) {
        why = std::string(what) + " is not a number";
        return false;
    }
    if (!(hertz < nyquist(rate))) {
        why = std::string(what) + " " + hertzText(hertz) + " Hz lies at or above half the sampling rate (" +
              hertzText(nyquist(rate)) + " Hz)";
        return false;
    }
    const double lowest = lowestCutoff(kind == CutoffKind::Notch, rate);
    if (!(hertz >= lowest)) {
        why = std::string(what) + " " + hertzText(hertz) +
              " Hz lies outside the range this program filters exactly: " + what + " from " + hertzText(lowest) +
              " Hz up to below " + hertzText(nyquist(rate)) + " Hz (half the sampling rate)";
        return false;
    }
    return true;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmedText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole decimal number ("30", "0.05", "1e2"); false for anything else.
bool readNumber(const std::string& text, double& value) {
    // from_chars takes no leading blank or plus sign, and the whole text must be used, so " 30"
    // and "30x" fail; "-5", "inf" and "nan" are read and left to the caller.
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// Mode and every coefficient must match exactly. Padding, margin and steadyState are not compared,
// since designFilter derives them from the sections.
bool FilterDesign::sameAs(const FilterDesign& o) const {
    if (mode != o.mode || sections.size() != o.sections.size()) return false;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const Biquad& a = sections[k];
        const Biquad& b = o.sections[k];
        if (a.b0 != b.b0 || a.b1 != b.b1 || a.b2 != b.b2 || a.a1 != b.a1 || a.a2 != b.a2) return false;
    }
    return true;
}

double nyquist(double rate) { return rate / 2.0; }

// Up to 2000/s the fixed floors hold; above that they grow with the rate: at 8000/s a high-pass or
// low-pass from 0.04 Hz and a notch from 4 Hz.
double lowestCutoff(bool notch, double rate) {
    return notch ? std::max(LowestNotch, rate / NotchRatePerLowest) : std::max(LowestPass, rate / PassRatePerLowest);
}

// A NaN rate fails rate > 0. A cut-off of 0 is off and not checked; the first failing cut-off, in
// the order high-pass, low-pass, notch, gives the reason.
bool filterPossible(const LeadFilter& filter, double rate, std::string& why) {
    if (!(rate > 0) || !std::isfinite(rate)) {
        why = "the sampling rate is not known";
        return false;
    }
    if (filter.highPass != 0 && !cutoffPossible(CutoffKind::HighPass, filter.highPass, rate, why)) return false;
    if (filter.lowPass != 0 && !cutoffPossible(CutoffKind::LowPass, filter.lowPass, rate, why)) return false;
    if (filter.notch != 0 && !cutoffPossible(CutoffKind::Notch, filter.notch, rate, why)) return false;
    if (filter.highPass > 0 && filter.lowPass > 0 && filter.highPass >= filter.lowPass) {
        why = "the high-pass (" + hertzText(filter.highPass) + " Hz) must lie below the low-pass (" +
              hertzText(filter.lowPass) + " Hz)";
        return false;
    }
    return true;
}

bool designFilter(const LeadFilter& filter, double rate, FilterDesign& design, std::string& why) {
    if (!filterPossible(filter, rate, why)) return false;
    FilterDesign made;
    made.mode = filter.mode;
    if (filter.highPass > 0) made.sections.push_back(butterworth(filter.highPass, rate, true));
    if (filter.lowPass > 0) made.sections.push_back(butterworth(filter.lowPass, rate, false));
    if (filter.notch > 0) made.sections.push_back(notchSection(filter.notch, rate));
    // Steady state of each section for a constant input: the input of section k is the DC gain
    // of the sections before it.
    double scale = 1.0;
    double slowest = 0.0;
    // A high-pass's DC gain is 0, so every section after it starts from zero; the low-pass and
    // notch pass 1. For the quarter-rate low-pass alone: gain 1, z0 = 1 - 0.2929 = 0.7071, z1 =
    // 0.2929 - 0.1716 = 0.1213.
    for (const Biquad& s : made.sections) {
        const double gain = (s.b0 + s.b1 + s.b2) / (1.0 + s.a1 + s.a2);
        // y = gain: z0 = gain - b0, z1 = b2 - a2 gain (per unit input).
        made.steadyState.push_back(scale * (gain - s.b0));
        made.steadyState.push_back(scale * (s.b2 - s.a2 * gain));
        scale *= gain;
        slowest = std::max(slowest, poleRadius(s));
    }
    // One section gives 9 frames, three give 21, and none still gives 3.
    made.padding = 3 * (2 * static_cast<int>(made.sections.size()) + 1);
    made.slowestPole = slowest;
    // This is the number of frames for the slowest transient to fall by a factor of e. A radius
    // outside (0, 1) gives 0, leaving the margin at padding + 1.
    const double timeConstant = slowest > 0 && slowest < 1 ? -1.0 / std::log(slowest) : 0.0;
    // For the quarter-rate low-pass, 14 x 1.135 rounds up to 16; adding 9 and 1 gives a margin of
    // 26. The 50 Hz notch at 1000/s needs about 2690.
    made.margin = static_cast<int64_t>(std::ceil(SettlingTimeConstants * timeConstant)) + made.padding + 1;
    if (made.margin > MaxFilterMargin) {
        why = "the filter would need " + std::to_string(made.margin) + " frames on each side of a stretch, more than " +
              std::to_string(MaxFilterMargin) + "; choose a cut-off farther from 0 Hz and from half the sampling rate";
        return false;
    }
    design = std::move(made);
    return true;
}

// For the quarter-rate low-pass, ln 0.01 / ln 0.4142 = 5.22, so 6 frames.
int64_t zeroPhaseEdgeFrames(const FilterDesign& design) {
    if (design.mode != FilterMode::ZeroPhase || design.sections.empty()) return 0;
    const double r = design.slowestPole;
    if (!(r > 0 && r < 1)) return 0;
    return static_cast<int64_t>(std::ceil(std::log(EdgeTransientShare) / std::log(r)));
}

const std::vector<FilterPreset>& filterPresets() {
    static const std::vector<FilterPreset> presets = {
        {"surface diagnostic 0.05-150 Hz", "surface-diagnostic", 0.05, 150, true},
        {"surface monitor 0.5-40 Hz", "surface-monitor", 0.5, 40, false},
        {"intracardiac bipolar 30-500 Hz", "intracardiac-bipolar", 30, 500, true},
        {"intracardiac unipolar 0.05-500 Hz", "intracardiac-unipolar", 0.05, 500, true},
    };
    return presets;
}

// The high-pass is copied unchecked and the mode stays zero-phase. A low-pass equal to half the
// rate is dropped too: intracardiac bipolar at 1000/s keeps 30 Hz and marks 500 Hz as dropped. A
// mains of 0, or at or above half the rate, leaves the notch off.
LeadFilter presetFilter(const FilterPreset& preset, double rate, double mains) {
    LeadFilter filter;
    filter.highPass = preset.highPass;
    if (preset.usualNotch && mains > 0 && mains < nyquist(rate)) filter.notch = mains;
    if (preset.lowPass < nyquist(rate)) {
        filter.lowPass = preset.lowPass;
    } else {
        filter.lowPassAboveNyquist = true;
        filter.droppedLowPass = preset.lowPass;
    }
    return filter;
}

// Only spaces are removed before comparing, so "a VR" matches but a tab inside does not.
bool isStandardLeadName(const std::string& name) {
    std::string key;
    for (char c : name)
        if (c != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const standard[] = {"i", "ii", "iii", "avr", "avl", "avf", "v1", "v2", "v3", "v4", "v5", "v6"};
    for (const char* s : standard)
        if (key == s) return true;
    return false;
}

// %g keeps six significant digits and drops trailing zeros: 0.05 gives "0.05", 150 gives "150",
// and 1234567 gives "1.23457e+06".
std::string hertzText(double hertz) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", hertz);
    return text;
}

// Leaves out parts at or below 0 and writes neither the mode nor a dropped low-pass; all off gives
// an empty text.
std::string edfPrefilterText(const LeadFilter& filter) {
    std::string text;
    auto add = [&](const char* key, double hertz) {
        if (hertz <= 0) return;
        if (!text.empty()) text += ' ';
        text += std::string(key) + ":" + hertzText(hertz) + "Hz";
    };
    add("HP", filter.highPass);
    add("LP", filter.lowPass);
    add("N", filter.notch);
    return text;
}

std::string edfPrefilterText(const AppliedFiltering& applied) {
    LeadFilter parts;
    parts.highPass = applied.highPassHz;
    parts.lowPass = applied.lowPassHz;
    parts.notch = applied.notchHz;
    std::string text = edfPrefilterText(parts);
    if (applied.causal) text += text.empty() ? "causal" : " causal";
    return text;
}

// Empty whenever no cut-off is on, even for a causal filter or one marking a dropped low-pass.
std::string filterDescription(const LeadFilter& filter) {
    if (!filter.active()) return {};
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (filter.highPass > 0) add("HP " + hertzText(filter.highPass) + " Hz");
    if (filter.lowPass > 0) add("LP " + hertzText(filter.lowPass) + " Hz");
    if (filter.lowPassAboveNyquist) add("LP off (at or above Nyquist)");
    if (filter.notch > 0) add("notch " + hertzText(filter.notch) + " Hz");
    if (filter.mode == FilterMode::Causal) add("causal");
    return text;
}

// The band names both cut-offs when both are on, else the one that is. The notch's space appears
// only after a band, so a notch alone reads "~N50", or "~N50 c" when causal.
std::string shortFilterText(const LeadFilter& filter) {
    if (!filter.active()) return {};
    std::string text = "~";
    if (filter.highPass > 0 && filter.lowPass > 0)
        text += hertzText(filter.highPass) + "-" + hertzText(filter.lowPass) + "Hz";
    else if (filter.highPass > 0)
        text += "HP" + hertzText(filter.highPass) + "Hz";
    else if (filter.lowPass > 0)
        text += "LP" + hertzText(filter.lowPass) + "Hz";
    if (filter.notch > 0) text += (text.size() > 1 ? " N" : "N") + hertzText(filter.notch);
    if (filter.mode == FilterMode::Causal) text += " c";
    return text;
}

bool parseFilterText(const std::string& typed, double rate, LeadFilter& filter, std::string& why) {
    // A reason quotes the text on one line, whatever it holds.
    const std::string given = oneLineUtf8(typed);
    // Each part sets what it names once: a second high-pass, or off beside a cut-off, is a
    // contradiction, refused rather than one of them silently kept.
    LeadFilter made;
    // any marks a part that sets a cut-off, a preset or off. Causal or zerophase alone never sets
    // it, so "causal" by itself names no filter.
    bool any = false, off = false, modeGiven = false;
    std::string presetPart, highPart, lowPart, notchPart, offPart, modePart;
    auto clash = [&](const std::string& first, const std::string& second) {
        why = "\"" + first + "\" and \"" + second +
              "\" contradict each other: give each of hpF, lpF, notchF, a preset, causal or zerophase at most once, "
              "a preset with causal, zerophase or notchF only, and off alone";
        return false;
    };
    std::size_t start = 0;
    // After the last part, start becomes size + 1, so a trailing comma's empty part is still seen
    // and the loop ends. Empty parts, as in "hp1,,lp40", are skipped.
    while (start <= given.size()) {
        const std::size_t comma = given.find(',', start);
        const std::string raw = given.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::string part = lowered(trimmedText(raw));
        start = comma == std::string::npos ? given.size() + 1 : comma + 1;
        if (part.empty()) continue;
        if (off) return clash(offPart, trimmedText(raw));
        double value = 0;
        // Refuses a second part of the same kind, and a high-pass or low-pass after a preset,
        // which has already set the band; a notch may join a preset.
        auto number = [&](std::size_t skip, const char* what, double& target, std::string& seen) {
            if (!seen.empty()) return clash(seen, trimmedText(raw));
            if (!presetPart.empty() && &target != &made.notch) return clash(presetPart, trimmedText(raw));
            std::string digits = part.substr(skip);
            // The suffix is cut only when something precedes it, so "hp30hz" reads 30 and "hphz"
            // has no number.
            if (digits.size() > 2 && digits.compare(digits.size() - 2, 2, "hz") == 0)
                digits.resize(digits.size() - 2);
            if (!readNumber(digits, value)) {
                why = "\"" + raw + "\": " + what + " needs a number of hertz";
                return false;
            }
            // Catches what readNumber lets through: "0", "-5", "inf" and "nan".
            if (value == 0 || !std::isfinite(value) || value < 0) {
                why = "\"" + raw + "\": a cut-off must be a number above 0 Hz";
                return false;
            }
            target = value;
            seen = trimmedText(raw);
            return true;
        };
        const auto preset = std::find_if(filterPresets().begin(), filterPresets().end(), [&](const FilterPreset& p) {
            return part == lowered(p.name) || part == p.key;
        });
        if (preset != filterPresets().end()) {
            if (!presetPart.empty()) return clash(presetPart, trimmedText(raw));
            if (!highPart.empty()) return clash(highPart, trimmedText(raw));
            if (!lowPart.empty()) return clash(lowPart, trimmedText(raw));
            // No mains is passed, so a preset brings no notch here; a notch or mode already given
            // stays.
            const LeadFilter p = presetFilter(*preset, rate);
            made.highPass = p.highPass;
            made.lowPass = p.lowPass;
            made.lowPassAboveNyquist = p.lowPassAboveNyquist;
            made.droppedLowPass = p.droppedLowPass;
            presetPart = trimmedText(raw);
        } else if (part.rfind("notch", 0) == 0) {
            if (!number(5, "notch", made.notch, notchPart)) return false;
        } else if (part.rfind("hp", 0) == 0) {
            if (!number(2, "hp", made.highPass, highPart)) return false;
        } else if (part.rfind("lp", 0) == 0) {
            if (!number(2, "lp", made.lowPass, lowPart)) return false;
        } else if (part == "causal" || part == "zerophase" || part == "zero-phase") {
            if (modeGiven) return clash(modePart, trimmedText(raw));
            made.mode = part == "causal" ? FilterMode::Causal : FilterMode::ZeroPhase;
            modeGiven = true;
            modePart = trimmedText(raw);
            continue;
        } else if (part == "off" || part == "none") {
            if (any || modeGiven) {
                for (const std::string* earlier : {&presetPart, &highPart, &lowPart, &notchPart, &modePart})
                    if (!earlier->empty()) return clash(*earlier, trimmedText(raw));
            }
            made = LeadFilter{};
            off = true;
            offPart = trimmedText(raw);
            any = true;
            continue;
        } else {
            why = "\"" + raw + "\" is not a filter part (hpF, lpF, notchF, causal, zerophase, off or a preset)";
            return false;
        }
        any = true;
    }
    if (!any) {
        why = "\"" + given + "\" names no filter";
        return false;
    }
    // Even off needs a known rate here; filter is written only on success.
    if (!filterPossible(made, rate, why)) return false;
    filter = made;
    return true;
}

}  // namespace velundia
