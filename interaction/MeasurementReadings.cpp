/*
 * Turns divider measurements into readings: interval samples, milliseconds, beats per minute and
 * start seconds. All of it uses integer arithmetic on a rate in thousandths per second. Each value
 * is computed in tenths or thousandths and rounded half away from zero before fixedPointText
 * places the decimal point. A rate that is not positive or is above MaxMilliRate is replaced by
 * AssumedMilliRate before any product is formed. The readings feed a tab-separated table, mark
 * colours and the overlay's interval label.
 */
#include "interaction/MeasurementReadings.h"

#include "interaction/MeasurementEdit.h"
#include "recording/DecimalText.h"

#include <cstdlib>

namespace velundia {

namespace {

// a / b rounded half away from zero; b > 0.
int64_t roundedQuotient(int64_t a, int64_t b) {
    // Adding b before dividing by 2b rounds the magnitude half up: 7/2 gives (14+2)/4 = 4, and
    // -7/2 gives -4.
    const int64_t magnitude = (2 * std::llabs(a) + b) / (2 * b);
    return a < 0 ? -magnitude : magnitude;
}

// Thousandths per second held to a usable range, so no product below can overflow.
MilliRate usableRate(MilliRate rate) { return rate <= 0 || rate > MaxMilliRate ? AssumedMilliRate : rate; }

}  // namespace

std::string millisecondsText(int32_t samples, MilliRate rate) {
    // tenths of ms = samples x 10000 / (rate / 1000)
    return fixedPointText(roundedQuotient(int64_t{samples} * 10000 * 1000, usableRate(rate)), 1);
}

std::string beatsPerMinuteText(int32_t samples, MilliRate rate) {
    // Zero samples have no rate, so the text is empty rather than a division by zero.
    if (samples == 0) return {};
    // tenths of bpm = 600 x (rate / 1000) / samples
    return fixedPointText(roundedQuotient(usableRate(rate) * 600, int64_t{samples} * 1000), 1);
}

int64_t measurementStartSample(const Measurement& m, int32_t sweepNumerator, int32_t sweepDenominator) {
    // Without a sweep ratio, the pixel offset of the left end is not added.
    if (sweepDenominator == 0) return m.firstVisibleSample;
    // The left end's pixel offset becomes samples at the sweep: first visible 1000, x1 40 and
    // sweep 2/1 give 1080.
    return int64_t{m.firstVisibleSample} + int64_t{truncatePixel(m.x1)} * sweepNumerator / sweepDenominator;
}

std::string startSecondsText(int64_t sample, MilliRate rate) {
    // thousandths of a second = sample x 1000 / (rate / 1000)
    return fixedPointText(roundedQuotient(sample * 1000 * 1000, usableRate(rate)), 3);
}

std::vector<MeasurementReading> measurementReadings(const MeasurementList& list, int32_t sweepNumerator,
                                                    int32_t sweepDenominator, MilliRate rate) {
    std::vector<MeasurementReading> readings;
    const int completed = completedCount(list);
    for (int i = 0; i < completed; ++i) {
        const Measurement& m = list.entries[static_cast<std::size_t>(i)];
        // Numbers start at 1. Only completed entries are read, with count held within the array.
        readings.push_back({i + 1, m.interval, millisecondsText(m.interval, rate), beatsPerMinuteText(m.interval, rate),
                            startSecondsText(measurementStartSample(m, sweepNumerator, sweepDenominator), rate)});
    }
    return readings;
}

std::string measurementTableText(const std::vector<MeasurementReading>& readings, const SamplingRate& rate) {
    std::string text = "#\tsamples\tms\tbpm\tstart_s\n";
    for (const MeasurementReading& r : readings)
        text += std::to_string(r.number) + '\t' + std::to_string(r.samples) + '\t' + r.milliseconds + '\t' +
                r.beatsPerMinute + '\t' + r.startSeconds + '\n';
    // The note is added only when the rate is assumed.
    if (rate.assumed()) text += samplingRateNote(rate) + '\n';
    return text;
}

std::vector<Colour> editedMarkColours(const MeasurementList& list, int x, int y, int traceHeight) {
    const int completed = completedCount(list);
    // Mirrors the pen colours TrackMeasurementEdit picks, without drawing or changing the list:
    // red for the dragged entry, magenta for an entry under the pointer, otherwise blue.
    std::vector<Colour> colours(static_cast<std::size_t>(completed), OverlayBlue);
    for (int i = 0; i < completed; ++i) {
        Colour& c = colours[static_cast<std::size_t>(i)];
        if (list.dragging)
            c = i == list.hoverIndex ? OverlayRed : OverlayBlue;
        else if (hitTest(list.entries[static_cast<std::size_t>(i)], x, y, traceHeight) != MeasurementPart::None)
            c = OverlayMagenta;
    }
    return colours;
}

std::string intervalLabelText(int32_t samples, const IntervalLabel& label) {
    // Without milliseconds, the raw sample count is shown.
    if (!label.milliseconds) return std::to_string(samples);
    // Whole milliseconds, rounded: 250 samples at 500000 give 2.5e8/500000 = 500 ms.
    const int64_t ms = roundedQuotient(int64_t{samples} * 1000 * 1000, usableRate(label.rate.milliPerSecond));
    return std::to_string(ms) + " ms" + (label.rate.assumed() ? " (assumed)" : "");
}

}  // namespace velundia
