#include "filter/AppliedFiltering.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace velundia {

namespace {

// A recorded cut-off: the text's number when it is a plain positive number, spaces aside; else 0.
double recordedHertz(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    const auto last = text.find_last_not_of(' ');
    const std::string trimmed = text.substr(first, last - first + 1);
    for (char c : trimmed)
        if (!((c >= '0' && c <= '9') || c == '.')) return 0;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    if (errno != 0 || end != trimmed.c_str() + trimmed.size() || !std::isfinite(value) || value <= 0) return 0;
    return value;
}

// The higher of two high-pass corners (0 = none).
double higherHighPass(double a, double b) { return a > b ? a : b; }
// The lower of two low-pass corners (0 = none).
double lowerLowPass(double a, double b) {
    if (a <= 0) return b;
    if (b <= 0) return a;
    return a < b ? a : b;
}

}  // namespace

AppliedFiltering appliedFiltering(const std::string& hpfText, const std::string& lpfText, const LeadFilter& shown,
                                  double rate) {
    AppliedFiltering applied;
    applied.highPassHz = recordedHertz(hpfText);
    applied.lowPassHz = recordedHertz(lpfText);
    std::string why;
    if (shown.active() && filterPossible(shown, rate, why)) {
        applied.highPassHz = higherHighPass(applied.highPassHz, shown.highPass);
        applied.lowPassHz = lowerLowPass(applied.lowPassHz, shown.lowPass);
        applied.notchHz = shown.notch > 0 ? shown.notch : 0;
        applied.causal = shown.mode == FilterMode::Causal;
    }
    return applied;
}

}  // namespace velundia
