#pragma once

#include "output/PrintJob.h"
#include "output/PrintReport.h"
#include "recording/FrameSource.h"

#include <cstdint>
#include <optional>
#include <string>

class QPaintDevice;
class QPrinter;

namespace velundia {

// Paper speed and gain of a calibrated page, as on electrocardiograph paper.
struct PaperScale {
    double mmPerSecond = 25;    // 12.5, 25, 50, 100 or 200
    double mmPerMillivolt = 10;  // 5, 10 or 20
};
bool isPaperSpeed(double mmPerSecond);
bool isPaperGain(double mmPerMillivolt);

struct CalibratedPageInputs {
    PaperScale scale;
    double dotsPerMmX = 0;  // the device's resolution
    double dotsPerMmY = 0;
    int64_t milliRate = 1000 * 1000;  // the recording's samples per second in thousandths
    bool rateAssumed = false;
    // The whole recording, so that the traces run on past the loaded section as far as the page
    // reaches; without it they stop where the store's frames end.
    FrameSource* file = nullptr;
};

// The printed page with true millimetres: the shown leads in rows (or the first twelve
// channels as four columns of three when the twelve-lead sheet is on) over a 1 mm / 5 mm grid,
// one second of recording scale.mmPerSecond across and 1 mV (by each channel's calibration)
// scale.mmPerMillivolt up. Every trace has a whole-dot origin and baseline and each point's
// offset from them is rounded once from the exact value, so no distance is more than half a
// dot off. The traces start at the first visible sample and run as far as the
// page holds (and the recording has frames); a legend line at the bottom states speed, gain,
// sampling rate and the time range drawn. Names, margins and pen follow the printed report.
void PrintCalibratedPage(Canvas& page, const PrintInputs& inputs, const CalibratedPageInputs& calibrated);

// The inputs for a page drawn on device at its resolution.
CalibratedPageInputs calibratedInputsFor(const QPaintDevice& device, const PaperScale& scale, int64_t milliRate,
                                         bool rateAssumed, FrameSource* file);

// The legend line, e.g. "25 mm/s  10 mm/mV  1000 samples/s  0.000-10.000 s".
std::string calibratedLegend(const PaperScale& scale, int64_t milliRate, bool rateAssumed, int64_t firstSample,
                             int64_t endSample);

// One print job of the calibrated page on a printer or Qt's PDF engine, at the device's
// resolution, titled as printReportJob titles it. Throws std::runtime_error with the reason when
// the job cannot start.
void printCalibratedJob(QPrinter& printer, const std::string& caption, const PrintInputs& inputs,
                        const PaperScale& scale, int64_t milliRate, bool rateAssumed, FrameSource* file,
                        const std::optional<std::string>& documentTitle = std::nullopt,
                        const MorePages& morePages = {});

}  // namespace velundia
