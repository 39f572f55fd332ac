/*
 * Works out the band a channel's exported samples have passed through, from the channel table's
 * HPF and LPF texts and the display filter. Unreadable texts and display cut-offs at or above the
 * Nyquist count as none, and the narrower band wins.
 */
#include "filter/AppliedFiltering.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velundia {

namespace {

// A recorded band edge: a plain decimal number above 0 (digits and a point, no exponent), else 0.
double recordedHertz(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    const std::size_t last = text.find_last_not_of(' ') + 1;
    double value = 0;
    const auto [end, problem] = std::from_chars(text.data() + first, text.data() + last, value, std::chars_format::fixed);
    // Only spaces are trimmed, and end must reach last, so "0.5 Hz" or a tab gives 0.
    if (problem != std::errc() || end != text.data() + last || !std::isfinite(value) || value <= 0) return 0;
    return value;
}

// A display cut-off the rate carries, else 0.
double shownHertz(double hertz, double rate) {
    return hertz > 0 && std::isfinite(hertz) && !(rate > 0 && hertz >= nyquist(rate)) ? hertz : 0;
}

}  // namespace

AppliedFiltering appliedFiltering(const std::string& hpfText, const std::string& lpfText, const LeadFilter& shown,
                                  double rate) {
    AppliedFiltering applied;
    const double recordedHigh = recordedHertz(hpfText), recordedLow = recordedHertz(lpfText);
    const double shownHigh = shownHertz(shown.highPass, rate), shownLow = shownHertz(shown.lowPass, rate);
    applied.highPassHz = std::max(recordedHigh, shownHigh);
    // Example: recorded 300 and shown 150 give 150; if either is 0, max keeps the other, so a
    // low-pass from one side alone still counts.
    applied.lowPassHz =
        recordedLow > 0 && shownLow > 0 ? std::min(recordedLow, shownLow) : std::max(recordedLow, shownLow);
    applied.notchHz = shownHertz(shown.notch, rate);
    applied.causal = shown.mode == FilterMode::Causal && (shownHigh > 0 || shownLow > 0 || applied.notchHz > 0);
    return applied;
}

}  // namespace velundia
