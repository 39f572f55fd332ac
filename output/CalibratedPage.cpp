#include "output/CalibratedPage.h"

#include "recording/FileText.h"

#include "output/PrintDots.h"
#include "output/PrinterCanvas.h"
#include "output/RecordingExport.h"
#include "view/DisplaySlots.h"

#include <QPainter>
#include <QPrinter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace velundia {

namespace {

constexpr Colour GridColour = 0xC0C0FF;  // light red, as the paper of a printed ECG
constexpr double LegendMm = 6;           // room for the legend line below the traces

int dots(double value) { return truncDots(std::lround(value)); }

struct Area {
    int left, top, right, bottom;
};

void drawGrid(Canvas& page, const Area& a, const CalibratedPageInputs& in) {
    page.setPenColour(GridColour);
    for (int pass = 0; pass < 2; ++pass) {  // the 5 mm lines over the 1 mm lines
        page.setPenWidth(pass == 0 ? 0 : std::max(1, dots(0.15 * in.dotsPerMmX)));
        const int every = pass == 0 ? 1 : 5;
        for (int mm = 0;; mm += every) {
            const int x = a.left + dots(mm * in.dotsPerMmX);
            if (x > a.right) break;
            page.moveTo(x, a.top);
            page.lineTo(x, a.bottom);
        }
        for (int mm = 0;; mm += every) {
            const int y = a.top + dots(mm * in.dotsPerMmY);
            if (y > a.bottom) break;
            page.moveTo(a.left, y);
            page.lineTo(a.right, y);
        }
    }
    page.setPenColour(0);
}

// Frames that fit a width of dots at the paper speed, the first at its left edge.
int64_t framesAcross(int widthDots, const CalibratedPageInputs& in) {
    const double seconds = widthDots / (in.scale.mmPerSecond * in.dotsPerMmX);
    return static_cast<int64_t>(std::floor(seconds * static_cast<double>(in.milliRate) / 1000.0)) + 1;
}

struct Trace {
    int channel;       // of the store
    int x0;            // dots of the trace's first sample
    int baseline;      // dots of 0 mV
    int64_t first;     // sample of the store (it may lie past the store's end)
    int64_t count;     // samples in the trace
};

// The frames the page draws from, indexed like the store: the store's own, or, when the
// recording is at hand, the file's frames from the store's first sample on (so that a trace
// runs past the loaded section), with each store channel read from its file channel.
class PageFrames {
public:
    PageFrames(const Recording& recording, FrameSource* file, int64_t from, int64_t to) : recording_(recording) {
        end_ = std::min<int64_t>(to, recording.loadedSamples);
        if (!file) return;
        const int64_t start = int64_t{recording.sectionStart} + from;
        const int64_t stop = std::min<int64_t>(int64_t{recording.sectionStart} + to, file->frameCount());
        if (stop <= start) return;
        std::string error;
        if (!file->read(start, stop, frames_, error)) throw std::runtime_error("The recording cannot be read: " + error);
        from_ = from;
        channels_ = file->channelCount();
        end_ = std::max(end_, stop - recording.sectionStart);
    }
    int64_t end() const { return end_; }  // the store sample after the last one there is
    int16_t at(int channel, int64_t sample) const {
        if (channels_ > 0 && sample >= from_) {
            const int32_t fileChannel = recording_.fileChannel[static_cast<std::size_t>(channel)];
            if (fileChannel >= 0 && fileChannel < channels_)
                return frames_[static_cast<std::size_t>((sample - from_) * channels_ + fileChannel)];
        }
        return sample < MaxSamples ? recording_.sampleMatrix.at(channel, static_cast<int>(sample)) : int16_t{0};
    }

private:
    const Recording& recording_;
    std::vector<int16_t> frames_;
    int64_t from_ = 0;
    int channels_ = 0;  // 0: the store's frames only
    int64_t end_ = 0;
};

// Draws a trace; returns the sample after its last one drawn.
int64_t drawTrace(Canvas& page, const PrintInputs& inputs, const CalibratedPageInputs& in, const PageFrames& frames,
                  const Trace& t, int leftEdge, double nameLift, std::vector<Point>& points) {
    const Recording& rec = inputs.recording;
    // Names of a first column stand in the margin, as on the printed report; further columns
    // of the twelve-lead layout carry theirs above the trace.
    if (inputs.printLeadNames) {
        const bool margin = t.x0 == leftEdge;
        const std::string name = fileTextUtf8(rec.channelTable.leadName(t.channel));
        int below = 0;  // how far a name broken over lines reaches below its first line
        if (margin)
            below = printMarginName(page, 0, dots(t.baseline - nameLift), name, leftEdge) - dots(t.baseline - nameLift);
        else
            page.textOut(t.x0 + dots(in.dotsPerMmX), dots(t.baseline - 4 * nameLift), name);
        const std::string mark = printedFilterMark(inputs, t.channel);
        if (!mark.empty())
            page.textOut(margin ? 0 : t.x0 + dots(in.dotsPerMmX),
                         below + dots(t.baseline - (margin ? -0.5 : 2.5) * nameLift), mark);
    }
    const int64_t end = std::min<int64_t>(t.first + t.count, frames.end());
    if (t.channel < 0 || t.channel >= MaxChannels || t.first >= end) return t.first;

    ChannelRecord calibration;
    calibration.gain.assign(rec.channelTable.cell(2, t.channel + 1));
    const double dotsPerRaw = in.scale.mmPerMillivolt * in.dotsPerMmY / rawUnitsPerMillivolt(calibration);
    const double dotsPerSample = in.scale.mmPerSecond * in.dotsPerMmX * 1000.0 / static_cast<double>(in.milliRate);
    points.clear();
    for (int64_t s = t.first; s < end; ++s)
        points.push_back({t.x0 + dots((s - t.first) * dotsPerSample), t.baseline - dots(frames.at(t.channel, s) * dotsPerRaw)});
    page.polyline(points.data(), points.size());
    return end;
}

}  // namespace

bool isPaperSpeed(double v) { return v == 12.5 || v == 25 || v == 50 || v == 100 || v == 200; }
bool isPaperGain(double v) { return v == 5 || v == 10 || v == 20; }

std::string calibratedLegend(const PaperScale& scale, int64_t milliRate, bool rateAssumed, int64_t firstSample,
                             int64_t endSample) {
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    auto seconds = [&](int64_t sample) {
        const int64_t ms = sample * 1000 * 1000 / std::max<int64_t>(milliRate, 1);
        char text[32];
        std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                      static_cast<long long>(ms % 1000));
        return std::string(text);
    };
    return number(scale.mmPerSecond) + " mm/s  " + number(scale.mmPerMillivolt) + " mm/mV  " +
           number(static_cast<double>(milliRate) / 1000.0) + " samples/s" + (rateAssumed ? " (assumed)" : "") +
           "  " + seconds(firstSample) + "-" + seconds(endSample) + " s";
}

void PrintCalibratedPage(Canvas& page, const PrintInputs& inputs, const CalibratedPageInputs& in) {
    const int pageWidth = page.width();
    const int pageHeight = page.height();
    const PrintGeometry g = printGeometry(pageWidth, pageHeight, inputs.controls.traceWidth,
                                          inputs.recording.shownCount, inputs.printLeadNames);
    Area area{g.leftMargin, g.topMargin, pageWidth - truncDots(pageWidth * 0.05 * 0.5),
              pageHeight - dots(LegendMm * in.dotsPerMmY)};

    page.setFontName("Courier New");
    page.setFontCharset(0);
    page.setFontSize(10);
    page.setPenStyle(PenStyle::Solid);
    page.setBrushStyle(BrushStyle::Clear);

    // How far the traces reach: four columns of the sheet's layout side by side, or one stretch
    // across the page.
    const int64_t pos = inputs.controls.firstSample;
    const int columnWidth = (area.right - area.left) / 4;
    const int64_t across = framesAcross(inputs.controls.twelveLead ? columnWidth : area.right - area.left, in);
    const std::vector<int> shown = shownChannels(inputs.leads, inputs.recording.shownCount, MaxChannels);
    const int64_t need = inputs.controls.twelveLead ? pos + 4 * across : shown.empty() ? pos : pos + across;
    const PageFrames frames(inputs.recording, in.file, pos, need);
    const int64_t section = inputs.recording.sectionStart;

    // The header, when asked for, stands above the grid, which then begins below it.
    if (inputs.calibratedHeader) {
        const int64_t shownEnd = std::max(pos, std::min(need, frames.end()));
        const int below = printPageHeader(page, inputs.calibratedHeader(section + pos, section + shownEnd), area.left,
                                          area.right, g.printScale);
        if (below > 0) area.top = std::max(area.top, below + dots(in.dotsPerMmY));
    }
    drawGrid(page, area, in);
    page.setPenWidth(g.traceWidth);

    const double nameLift = 2 * in.dotsPerMmY;
    std::vector<Trace> traces;
    if (inputs.controls.twelveLead) {
        const double rowPitch = (area.bottom - area.top) / 3.0;
        for (int n = 0; n < SheetLeads; ++n)
            traces.push_back({n, area.left + (n / 3) * columnWidth, area.top + dots(rowPitch * (n % 3 + 0.5)),
                              pos + (n / 3) * across, across});
    } else {
        const double rowPitch = shown.empty() ? 0 : (area.bottom - area.top) / static_cast<double>(shown.size());
        for (std::size_t k = 0; k < shown.size(); ++k)
            traces.push_back({shown[k], area.left, area.top + dots(rowPitch * (static_cast<double>(k) + 0.5)), pos, across});
    }
    std::vector<Point> points;
    int64_t end = pos;
    for (const Trace& t : traces)
        end = std::max(end, drawTrace(page, inputs, in, frames, t, area.left, nameLift, points));

    // The legend tells the time in the recording, from its first frame.
    if (inputs.overCalibrated) {
        PageSpan span;
        span.geometry = g;
        span.geometry.leftMargin = area.left;
        span.left = area.left, span.top = area.top, span.right = area.right, span.bottom = area.bottom;
        span.firstFrame = section + pos;
        span.endFrame = section + end;
        span.dotsPerFrame = in.scale.mmPerSecond * in.dotsPerMmX * 1000.0 / static_cast<double>(in.milliRate);
        span.twelveLead = inputs.controls.twelveLead;
        inputs.overCalibrated(page, span);
    }
    // Without the lead names, which carry the filter marks, the legend says which leads are filtered.
    std::string legend = calibratedLegend(in.scale, in.milliRate, in.rateAssumed, section + pos, section + end);
    if (!inputs.printLeadNames) {
        std::vector<int> drawn;
        for (const Trace& t : traces) drawn.push_back(t.channel);
        if (const std::string filtered = printedFilterLegend(inputs, drawn); !filtered.empty())
            legend += "   " + filtered;
    }
    page.textOut(area.left, pageHeight - dots((LegendMm - 1) * in.dotsPerMmY), legend);
}

CalibratedPageInputs calibratedInputsFor(const QPaintDevice& device, const PaperScale& scale, int64_t milliRate,
                                         bool rateAssumed, FrameSource* file) {
    CalibratedPageInputs in;
    in.scale = scale;
    in.dotsPerMmX = device.logicalDpiX() / 25.4;
    in.dotsPerMmY = device.logicalDpiY() / 25.4;
    in.milliRate = milliRate;
    in.rateAssumed = rateAssumed;
    in.file = file;
    return in;
}

void printCalibratedJob(QPrinter& printer, const std::string& caption, const PrintInputs& inputs,
                        const PaperScale& scale, int64_t milliRate, bool rateAssumed, FrameSource* file,
                        const std::optional<std::string>& documentTitle, const MorePages& morePages) {
    printer.setDocName(QString::fromStdString(documentTitle ? *documentTitle : printJobTitle(caption)));
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString output = printer.outputFileName();
        throw std::runtime_error("The print job could not be started" +
                                 (output.isEmpty() ? " on the printer \"" + printer.printerName().toStdString() + "\""
                                                   : ": cannot write " + output.toStdString()));
    }
    PrinterCanvas page(painter);
    PrintCalibratedPage(page, inputs, calibratedInputsFor(*painter.device(), scale, milliRate, rateAssumed, file));
    printMorePages(painter, printer, morePages);
    if (!painter.end()) throw std::runtime_error("The print job could not be finished");
}

}  // namespace velundia
