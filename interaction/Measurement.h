#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace velundia {

constexpr int MaxMeasurements = 20;

// One divider measurement in trace-box pixels. The x values are whole pixels held in doubles
// and stay at their screen places when the view scrolls; the heights are fractions of the
// trace-box height, so a bar keeps its relative height when the box is resized.
struct Measurement {
    double x1 = 0;            // first end; once complete, the smaller x
    double heightRatio1 = 0;  // y of the first click / H; kept, not drawn
    double x2 = 0;            // second end; once complete, the larger x
    double heightRatio2 = 0;  // bar height / H
    int32_t interval = 0;     // samples: abs(trunc(x1 - x2)) * sweepNumerator / sweepDenominator
    int32_t firstVisibleSample = 0;  // file frame first visible when the measurement was completed; dates its start
    std::string label{};             // how the interval is read ("AH", "HV", typed text); empty: none
    bool marching = false;           // its interval marches across the trace box
    int64_t sectionStart = 0;        // file frame the loaded section began at when it was completed or last moved
};

// Parts of a measurement under the pointer, numbered as the hover test has always counted them.
enum class MeasurementPart : int32_t { None = 0, FirstEnd = 1, SecondEnd = 2, Bar = 3 };

// The divider's list. Entries 0..count-1 are complete; entry count receives the one being made.
struct MeasurementList {
    std::array<Measurement, MaxMeasurements> entries{};
    int32_t count = 0;
    bool dividerArmed = false;       // presses place ends instead of editing
    bool firstPointPending = false;  // the first end of entry count is placed
    bool dragging = false;           // a part follows the pointer
    MeasurementPart dragPart = MeasurementPart::None;
    int32_t hoverIndex = 0;          // measurement last found under the pointer
    MeasurementPart hoverPart = MeasurementPart::None;  // part under the pointer at the latest hover test
    int32_t grabOffset1 = 0;         // x1 - pointer x at the last hover hit
    int32_t grabOffset2 = 0;         // x2 - pointer x at the last hover hit
};

// At most this many measurements are ever completed: entry count (at most 19) must stay free
// for the one being made.
constexpr int MaxCompletedMeasurements = MaxMeasurements - 1;

// Real trace-box coordinate to a pixel, truncating toward zero; far-off values are held
// within int range so that the conversion is always defined.
inline int truncatePixel(double v) {
    constexpr double limit = 1.0e9;
    return static_cast<int>(std::clamp(v, -limit, limit));
}

// A pointer y as a fraction of the trace-box height (0 for a box without height).
inline double heightRatioOf(int y, int traceHeight) {
    return traceHeight > 0 ? static_cast<double>(y) / static_cast<double>(traceHeight) : 0.0;
}

// Pixel row of a measurement's bar.
inline int barRow(const Measurement& m, int traceHeight) { return truncatePixel(traceHeight * m.heightRatio2); }

// Samples between two ends at the sweep ratio numerator / denominator (samples per pixel).
// Two far-off ends at a sweep of several samples per pixel exceed 32 bits: the product is
// formed in 64 bits and held within the stored field's range.
inline int32_t intervalOf(double x1, double x2, int32_t sweepNumerator, int32_t sweepDenominator) {
    if (sweepDenominator == 0) return 0;
    const int64_t samples = std::abs(int64_t{truncatePixel(x1 - x2)}) * sweepNumerator / sweepDenominator;
    return static_cast<int32_t>(std::clamp<int64_t>(samples, INT32_MIN, INT32_MAX));
}

// Completes a measurement whose first end (x1, heightRatio1) is placed: the second end and the
// bar's height, the interval at the sweep, then x1 <= x2 (the heights stay with their ends'
// clicks). The divider's second click and velundia-cli's --measure both complete this way.
inline void completeMeasurement(Measurement& m, double x2, double heightRatio2, int32_t sweepNumerator,
                                int32_t sweepDenominator) {
    m.x2 = x2;
    m.heightRatio2 = heightRatio2;
    m.interval = intervalOf(m.x1, x2, sweepNumerator, sweepDenominator);
    if (m.x1 > m.x2) std::swap(m.x1, m.x2);
}

// Completed entries that may be read: count held within the array.
inline int completedCount(const MeasurementList& list) {
    return std::clamp(static_cast<int>(list.count), 0, MaxMeasurements);
}

}  // namespace velundia
