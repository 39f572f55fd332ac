/*
 * Turns a foreign channel's stated physical and digital ranges into a Calibration in the store's
 * raw units. It picks "2mv" only when the file's steps are finer than one raw unit at "1mv" and
 * the whole range still fits 16 bits at "2mv". It also maps voltage unit texts to millivolts,
 * writes a rate in thousandths as sampling text, and cleans field text.
 */
#include "formats/Calibration.h"

#include <algorithm>
#include <cmath>

namespace velundia {

namespace {

constexpr double OneMv = 80.0 * 86.0;
constexpr double TwoMv = 80.0 * 215.0;

// True when both range ends, scaled to raw units, round into 16 bits; the half-unit margins match
// the bounds Calibration::raw checks.
bool fits(double lowMv, double highMv, double perMv) { return highMv * perMv <= 32767.5 && lowMv * perMv >= -32768.5; }

// Whether a stated value (8 characters of text in the file) is the one meant, to its digits.
bool sameToDigits(double stated, double meant) {
    // Relative tolerance of 1e-5 of the meant value, or 1e-5 absolute when that value is below 1
    // in size.
    return std::fabs(stated - meant) <= 1e-5 * std::max(1.0, std::fabs(meant));
}

}  // namespace

std::optional<double> millivoltsPerUnit(const std::string& unit) {
    if (unit == "uV" || unit == "\xc2\xb5V" || unit == "\xb5V" || unit == "UV") return 1e-3;
    if (unit == "mV" || unit == "MV") return 1.0;
    if (unit == "V") return 1e3;
    if (unit == "nV") return 1e-6;
    return std::nullopt;
}

Calibration calibrate(double physicalMin, double physicalMax, int64_t digitalMin, int64_t digitalMax) {
    Calibration c;
    const double perDigital = (physicalMax - physicalMin) / static_cast<double>(digitalMax - digitalMin);
    const double atZero = physicalMax - perDigital * static_cast<double>(digitalMax);
    const double low = std::min(physicalMin, physicalMax), high = std::max(physicalMin, physicalMax);
    // The margin keeps a step of exactly one raw unit at "1mv" from counting as finer.
    const bool finer = std::fabs(perDigital) * OneMv < 1.0 - 1e-6;
    const double perMv = finer && fits(low, high, TwoMv) ? TwoMv : OneMv;
    c.gain = perMv == TwoMv ? "2mv" : "1mv";
    c.perMv = perMv;
    c.rawPerDigital = perDigital * perMv;
    c.rawAtZero = atZero * perMv;
    // The file states the store's own calibration (as the exports write it): its values are raw units.
    c.exact = digitalMin >= -32768 && digitalMax <= 32767 && sameToDigits(physicalMax, digitalMax / perMv) &&
              sameToDigits(physicalMin, digitalMin / perMv);
    c.mayClip = !c.exact && !fits(low, high, perMv);
    return c;
}

std::optional<std::string> samplingText(int64_t milliRate) {
    if (milliRate <= 0) return std::nullopt;
    std::string text = std::to_string(milliRate / 1000);
    if (const int64_t thousandths = milliRate % 1000; thousandths != 0) {
        // Adding 1000 keeps leading zeros: 2000500 gives "500", trimmed to "5", so "2000.5";
        // 1234567 gives "1234.567", eight characters, so nothing.
        std::string decimals = std::to_string(1000 + thousandths).substr(1);
        while (decimals.back() == '0') decimals.pop_back();
        text += "." + decimals;
    }
    if (text.size() > 6) return std::nullopt;
    return text;
}

std::string fieldText(const std::string& text, std::size_t width) {
    std::string clean;
    for (const char ch : text.substr(0, width)) clean += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    return clean;
}

}  // namespace velundia
