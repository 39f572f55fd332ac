#pragma once

#include "interaction/MeasurementReadings.h"
#include "interaction/SamplingRate.h"
#include "readings/EventMarks.h"
#include "recording/ExportHeader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velundia {

// "Where am I and how big is it": a time axis along the trace box and a 1 mV bar per lead, and
// the header a page can carry. Pure arithmetic and texts; the drawing is readings/AxisDrawing.

// The trace box's columns over the recording: frame firstVisible (of the file) at the left edge.
struct AxisView {
    int64_t firstVisible = 0;
    int width = 0;
    int32_t sweepNumerator = 1;
    int32_t sweepDenominator = 1;
    MilliRate rate = AssumedMilliRate;
};

// A tick of the axis: its column, the seconds from the file's first frame ("12.5 s") and the
// clock time of the recording there ("10:23:45.5"; empty when the export's start time is no time).
struct AxisTick {
    int column = 0;
    std::string seconds;
    std::string clock;
};

// Labels stand at least this far apart.
constexpr int AxisLabelPixels = 100;

// The axis's step in milliseconds: the shortest of 10, 20, 50, 100, 200, 500 ms, 1, 2, 5, 10, 15,
// 30 s, 1, 2, 5, 10, 15, 30 min, 1 h whose columns lie AxisLabelPixels apart or more.
int64_t axisStepMillis(const AxisView& view);

// The ticks at every multiple of the step from the file's first frame that the box shows, left
// to right. A tick at time T stands where frame T x rate falls (between two frames' columns when
// it is no whole frame; one past a frame's first column when a frame spans several, as a
// marker's line does). The clock time is the header's export start plus T (exportClockTime).
// labelColumns, when given, is how many columns a tick's labels take with the room left after
// them, as they are printed or drawn: the step is then the shortest of the steps from
// axisStepMillis on whose ticks stand at least that far apart for every label, so no two labels
// run together (the longest step, an hour, whatever it takes).
std::vector<AxisTick> axisTicks(const AxisView& view, const ExportHeader& header,
                                const std::function<int(const AxisTick&)>& labelColumns = {});

// The text of a clock time of day with the decimals given: "23:59:59.5".
std::string clockOfDayText(int hour, int minute, int second, int subsecond, int decimals);

// Height in pixels of 1 mV of a lead drawn at global gain G and its gain divisor: the
// renderer's deflection of the channel's raw units a millivolt (readings/Amplitude's
// calibration, 80 x 86 or 80 x 215 for a "2mv" channel). On paper, scaled as the printed page
// scales a deflection.
int millivoltBarPixels(int32_t unitsPerMillivolt, int globalGain, int gainDivisor);
int millivoltBarDots(int32_t unitsPerMillivolt, int globalGain, int gainDivisor, double printScale);

// A lead's scale bar: the largest of 1, 0.5, 0.2 and 0.1 mV whose height (heightOf its raw
// units, the calibration's share) is at most room, so that it stays inside the lead's row; none
// (0 microvolts) when not even 0.1 mV fits. Its label: "1 mV", "0.5 mV", ...
struct ScaleBar {
    int microvolts = 0;
    int height = 0;
    std::string text;
};
ScaleBar fittingScaleBar(int32_t unitsPerMillivolt, int room, const std::function<int(int32_t units)>& heightOf);

// Where a bar's label of height textHeight goes in its lead's row [rowTop, rowBottom), beside
// the bar, when the trace covers rows traceTop..traceBottom in the label's columns: at the bar's
// top when that is clear of the trace, else as near it as the room above the trace allows, else
// just below the trace; when the trace leaves no room either side, at the row's top.
int scaleLabelTop(int barTop, int textHeight, int rowTop, int rowBottom, int traceTop, int traceBottom);

// What the page header says of the recording and the page.
struct PageHeaderInputs {
    const ExportHeader* header = nullptr;
    int64_t firstFrame = 0;  // the page's first and one-past-last file frame
    int64_t endFrame = 0;
    MilliRate rate = AssumedMilliRate;
    std::vector<MeasurementReading> measurements;  // the completed measurements, as the table reads
    std::vector<std::string> marks;                // "12.345 s pacing" for each mark on the page
    bool deidentified = false;                     // an output with nothing of the patient or study
};

// The header's lines: the patient and the study as the HEADER page shows them, the clock time of
// the page (or its seconds alone when the export's start time is no time), its measurements and
// its marks. None at all for a de-identified output.
std::vector<std::string> pageHeaderLines(const PageHeaderInputs& in);

// A mark as the header lists it: the seconds of its first frame and its description.
std::string pageMarkText(const EventMark& mark, MilliRate rate);

}  // namespace velundia
