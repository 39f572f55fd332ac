#include "readings/TimeAxis.h"

#include "readings/MarkText.h"
#include "recording/DecimalText.h"
#include "recording/FileText.h"
#include "recording/HeaderPage.h"
#include "recording/StudyClock.h"
#include "view/TraceGeometry.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace velundia {

namespace {

constexpr std::array<int64_t, 19> AxisSteps{10,    20,    50,    100,    200,    500,    1000,   2000,    5000,   10000,
                                            15000, 30000, 60000, 120000, 300000, 600000, 900000, 1800000, 3600000};

// Frames x 10^6 of a recording of hours at up to a billion samples a second outgrow 64 bits.
__extension__ typedef __int128 Wide;

int32_t axisSweepPart(int32_t v) { return v > 0 ? v : 1; }

// Decimals a step's labels need: none for whole seconds, one for tenths, two for hundredths.
int decimalsOf(int64_t stepMillis) { return stepMillis % 1000 == 0 ? 0 : stepMillis % 100 == 0 ? 1 : 2; }

// The column where time T (ms from the file's first frame) falls: (T x rate - first) frames from
// the left edge at numerator / denominator frames a pixel, rounded down, one further when a
// frame spans several columns (the renderer's vertex of a frame stands one past its first one).
int64_t columnOfMillis(int64_t millis, const AxisView& v) {
    const Wide micro = static_cast<Wide>(millis) * v.rate - static_cast<Wide>(v.firstVisible) * 1000000;
    const Wide scaled = micro * axisSweepPart(v.sweepDenominator);
    const Wide per = static_cast<Wide>(1000000) * axisSweepPart(v.sweepNumerator);
    Wide column = scaled / per;
    if (scaled % per != 0 && scaled < 0) --column;  // floor
    return static_cast<int64_t>(column) + (axisSweepPart(v.sweepDenominator) > 1 ? 1 : 0);
}

std::string trimmedRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

}  // namespace

int64_t axisStepMillis(const AxisView& view) {
    for (const int64_t step : AxisSteps) {
        AxisView from0 = view;
        from0.firstVisible = 0;
        if (columnOfMillis(step, from0) - columnOfMillis(0, from0) >= AxisLabelPixels) return step;
    }
    return AxisSteps.back();
}

std::string clockOfDayText(int hour, int minute, int second, int subsecond, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    std::string out = text;
    if (decimals > 0) {
        int fraction = subsecond;  // 100 ns units
        for (int d = decimals; d < 7; ++d) fraction /= 10;
        std::snprintf(text, sizeof text, ".%0*d", decimals, fraction);
        out += text;
    }
    return out;
}

namespace {

std::vector<AxisTick> ticksAtStep(const AxisView& view, const ExportHeader& header, int64_t step) {
    std::vector<AxisTick> ticks;
    const int decimals = decimalsOf(step);
    // The first multiple of the step at or before the left edge, then on to the right edge.
    const Wide firstMillis = static_cast<Wide>(std::max<int64_t>(view.firstVisible, 0)) * 1000000 / view.rate;
    for (int64_t k = static_cast<int64_t>(firstMillis / step);; ++k) {
        const int64_t millis = k * step;
        const int64_t column = columnOfMillis(millis, view);
        if (column >= view.width) break;
        if (column < 0) continue;
        AxisTick tick;
        tick.column = static_cast<int>(column);
        tick.seconds = fixedPointText(millis / (decimals == 0 ? 1000 : decimals == 1 ? 100 : 10), decimals) + " s";
        // Frame T x rate of the file, counted in milliseconds at 1000 a second (1000000 milli-rate).
        if (const std::optional<ExportClock> clock = exportClockTime(header, millis, 1000 * 1000)) {
            const ClockTime& t = clock->time;
            tick.clock = clockOfDayText(t.hour, t.minute, t.second, t.subsecond, decimals);
        }
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

}  // namespace

std::vector<AxisTick> axisTicks(const AxisView& view, const ExportHeader& header,
                                const std::function<int(const AxisTick&)>& labelColumns) {
    if (view.width <= 0 || view.rate <= 0) return {};
    const int64_t shortest = axisStepMillis(view);
    AxisView from0 = view;
    from0.firstVisible = 0;
    for (const int64_t step : AxisSteps) {
        if (step < shortest) continue;
        std::vector<AxisTick> ticks = ticksAtStep(view, header, step);
        if (!labelColumns || step == AxisSteps.back()) return ticks;
        // Ticks of one step stand this many columns apart, or one more.
        const int64_t apart = columnOfMillis(step, from0) - columnOfMillis(0, from0);
        int widest = 0;
        for (const AxisTick& t : ticks) widest = std::max(widest, labelColumns(t));
        if (apart >= widest) return ticks;
    }
    return {};
}

int millivoltBarPixels(int32_t unitsPerMillivolt, int globalGain, int gainDivisor) {
    return traceDeflection(unitsPerMillivolt, std::max(1, globalGain), std::max(1, gainDivisor), false, 0);
}

int millivoltBarDots(int32_t unitsPerMillivolt, int globalGain, int gainDivisor, double printScale) {
    // As the printed page deflects a sample: s x printScale / G / divisor, truncated once.
    return static_cast<int>(unitsPerMillivolt * printScale / std::max(1, globalGain) / std::max(1, gainDivisor));
}

ScaleBar fittingScaleBar(int32_t unitsPerMillivolt, int room, const std::function<int(int32_t units)>& heightOf) {
    struct Size {
        int microvolts;
        const char* text;
    };
    static constexpr Size Sizes[] = {{1000, "1 mV"}, {500, "0.5 mV"}, {200, "0.2 mV"}, {100, "0.1 mV"}};
    for (const Size& size : Sizes) {
        const int height = heightOf(static_cast<int32_t>(int64_t{unitsPerMillivolt} * size.microvolts / 1000));
        if (height <= room) return {size.microvolts, height, size.text};
    }
    return {};
}

int scaleLabelTop(int barTop, int textHeight, int rowTop, int rowBottom, int traceTop, int traceBottom) {
    const int lowestAbove = traceTop - textHeight - 1;  // the label's top that still clears the trace
    if (lowestAbove >= rowTop) return std::clamp(barTop, rowTop, lowestAbove);
    if (traceBottom + 1 + textHeight <= rowBottom) return traceBottom + 1;
    return rowTop;
}

std::string pageMarkText(const EventMark& mark, MilliRate rate) {
    return startSecondsText(mark.frame, rate) + " s " + markDescription(mark, rate);
}

std::vector<std::string> pageHeaderLines(const PageHeaderInputs& in) {
    if (in.deidentified || !in.header) return {};
    const std::array<std::string, HeaderPageRows> v = headerPageValues(*in.header);
    auto field = [&](int row) { return trimmedRight(fileTextUtf8(v[static_cast<std::size_t>(row)])); };
    std::vector<std::string> lines;
    lines.push_back("Patient: " + field(5) + ", " + field(3) + " " + field(4) + "  ID " + field(2) + "  born " +
                    field(6) + "    Study " + field(7) + " " + field(8) + "  " + field(11) + " " + field(12));

    std::string when = startSecondsText(in.firstFrame, in.rate) + "-" + startSecondsText(in.endFrame, in.rate) + " s";
    const std::optional<ExportClock> from = exportClockTime(*in.header, in.firstFrame, in.rate);
    const std::optional<ExportClock> to = exportClockTime(*in.header, in.endFrame, in.rate);
    if (from && to) {
        auto text = [](const ExportClock& c) {
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d ", c.time.year, c.time.month, c.time.day);
            return (c.dated ? std::string(date) : std::string()) +
                   clockOfDayText(c.time.hour, c.time.minute, c.time.second, c.time.subsecond, 3);
        };
        when = "Recorded " + text(*from) + " - " + text(*to) + "  (" + when + ")";
    } else {
        when = "Page at " + when + " from the file's start (the header states no export start time)";
    }
    lines.push_back(when);

    if (!in.measurements.empty()) {
        std::string line = "Measurements:";
        for (const MeasurementReading& r : in.measurements)
            line += " #" + std::to_string(r.number) + (r.label.empty() ? "" : " " + r.label) + " " + r.milliseconds +
                    " ms" +
                    (r.peakToPeakMillivolts.empty() ? "" : " " + r.lead + " " + r.peakToPeakMillivolts + " mV pp") +
                    ";";
        line.pop_back();
        lines.push_back(line);
    }
    if (!in.marks.empty()) {
        std::string line = "Markers:";
        for (const std::string& m : in.marks) line += " " + m + ";";
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace velundia
