#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velundia {

// How a foreign channel's values become the store's raw units by the mV rule the exports use:
// 80 x 86 raw units a mV for the gain text "1mv", 80 x 215 for "2mv".
struct Calibration {
    std::string gain;          // "1mv" or "2mv"
    double rawPerDigital = 1;  // raw units per step of the file's digital value
    double rawAtZero = 0;      // raw units of digital value 0
    bool exact = false;        // raw = digital: the file states this very calibration
    bool mayClip = false;      // the stated range reaches past 16 bits: every value is checked
    double perMv = 80.0 * 86;  // raw units a mV at this gain
    double millivolts(int64_t digital) const {
        return (rawAtZero + rawPerDigital * static_cast<double>(digital)) / perMv;
    }
    // The raw value of a digital one (rounded half away from zero); false when it lies outside
    // the store's 16 bits. Inline: it runs for every sample read.
    bool raw(int64_t digital, int16_t& out) const {
        if (exact) {
            out = static_cast<int16_t>(digital);
            return true;
        }
        const double value = rawAtZero + rawPerDigital * static_cast<double>(digital);
        if (!(value > -32768.5 && value < 32767.5)) return false;
        out = static_cast<int16_t>(static_cast<int32_t>(value + (value >= 0 ? 0.5 : -0.5)));
        return true;
    }
};

// Millivolts per unit of a physical dimension ("uV", "mV", "V", "nV"); nothing for a unit
// that is no voltage.
std::optional<double> millivoltsPerUnit(const std::string& unit);

// The calibration of a channel whose digital values digitalMin..digitalMax stand for
// physicalMin..physicalMax (in mV). "2mv" when the file resolves finer steps than "1mv" holds
// and its range fits, so no resolution is lost that the store could keep; else "1mv". A range
// past 16 bits at "1mv" is still taken, each value checked as it is read (mayClip).
Calibration calibrate(double physicalMin, double physicalMax, int64_t digitalMin, int64_t digitalMax);

// A rate in thousandths of a sample a second as the channel record's sampling text (6
// characters: "1000", "2000.5"), or nothing when it cannot be stated exactly there.
std::optional<std::string> samplingText(int64_t milliRate);

// A Latin-1 text as a header or record field holds it: its first width bytes, control
// characters as spaces, trailing spaces dropped.
std::string fieldText(const std::string& text, std::size_t width);

}  // namespace velundia
