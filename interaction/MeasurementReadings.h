#pragma once

#include "interaction/Measurement.h"
#include "interaction/SamplingRate.h"
#include "recording/DecimalText.h"
#include "view/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// Readings of the divider's intervals as times and rates. All of them are exact integer
// arithmetic on the rate in thousandths per second, rounded once, half away from zero, at the
// last decimal shown, and written with '.' whatever the locale:
//   ms    = samples x 1000 / rate, one decimal;
//   bpm   = 60000 / ms of the exact interval (not of the rounded ms), one decimal, empty for 0;
//   start = (first visible sample when the measurement was made + x1 at the sweep ratio,
//           truncated like the interval) / rate, seconds with three decimals.

// The texts are written by fixedPointText (recording/DecimalText), as the section times are.

std::string millisecondsText(int32_t samples, MilliRate rate);
std::string beatsPerMinuteText(int32_t samples, MilliRate rate);
// Sample of the recording at a measurement's first end.
int64_t measurementStartSample(const Measurement& m, int32_t sweepNumerator, int32_t sweepDenominator);
std::string startSecondsText(int64_t sample, MilliRate rate);

struct MeasurementReading {
    int number = 0;  // 1-based, in list order
    int32_t samples = 0;
    std::string milliseconds;
    std::string beatsPerMinute;
    std::string startSeconds;
    // The reading's name and the amplitudes of its lead in millivolts (empty when not read).
    std::string label{};
    std::string lead{};
    std::string startMillivolts{};
    std::string endMillivolts{};
    std::string peakToPeakMillivolts{};
    bool marching = false;  // its interval marches across the trace box
    // The section it was made in ("section 20.000-30.000 s") when that is not the one loaded.
    std::string madeIn{};
};

// One reading per completed measurement, in list order.
std::vector<MeasurementReading> measurementReadings(const MeasurementList& list, int32_t sweepNumerator,
                                                    int32_t sweepDenominator, MilliRate rate);

// The header line "#\tsamples\tms\tbpm\tstart_s\tlabel\tlead\tstart_mV\tend_mV\tpp_mV" and one
// tab-separated line per reading, each ending in a newline; the first five columns are those the
// table has always had, so that a paste read by column keeps working. With an assumed rate a last line says so, so that
// a pasted table keeps the warning.
std::string measurementTableText(const std::vector<MeasurementReading>& readings, const SamplingRate& rate);

// The pen each completed measurement was drawn in by the latest hover editing with the pointer
// at (x, y), after any drag was applied: red for the dragged one, magenta for each one under
// the pointer, else blue. A table row follows its marks with it.
std::vector<Colour> editedMarkColours(const MeasurementList& list, int x, int y, int traceHeight);

// How the trace writes an interval: as drawn, in samples (the default), or in whole
// milliseconds ("812 ms"), marked "(assumed)" when the rate is.
struct IntervalLabel {
    bool milliseconds = false;
    SamplingRate rate{};
};
std::string intervalLabelText(int32_t samples, const IntervalLabel& label);

}  // namespace velundia
