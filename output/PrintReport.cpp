#include "output/PrintReport.h"

#include "output/HeaderWrap.h"
#include "output/PrintDots.h"
#include "output/PrinterCanvas.h"
#include "output/TwelveLeadPrint.h"
#include "recording/FileText.h"
#include "view/DisplaySlots.h"
#include "view/TraceGeometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace velundia {

namespace {

// What stays the same for every row of one print.
struct RowContext {
    const PrintInputs& in;
    const PrintGeometry& g;
    int firstSample;       // pos
    int globalGain;        // G
};

// Deflection in printer dots of sample value s: the screen's mapping scaled by printScale,
// evaluated left to right in double precision and truncated once, then clipped to the lead's
// clip width on paper.
int printedDeflection(const RowContext& ctx, int channel, int sample) {
    const std::size_t c = static_cast<std::size_t>(channel);
    const double scale = ctx.g.printScale;
    int d = truncDots(sample * scale / ctx.globalGain / ctx.in.leads.gainDivisor[c]);
    if (ctx.in.settings.clippingOn) {
        const double limit = ctx.in.leads.clipWidth[c] * scale;
        if (d > limit) d = truncDots(limit);
        if (d < -limit) d = truncDots(-limit);
    }
    return d;
}

// One stroke of a lead row: the name (when printed) and the trace, offset o dots downwards,
// along the trace box's sweep rule. rowCentre is in printer dots without the top margin.
void printStroke(Canvas& page, const RowContext& ctx, const std::vector<SweepPoint>& sweep, int channel,
                 double rowCentre, int o, std::vector<Point>& points) {
    const PrintGeometry& g = ctx.g;
    if (ctx.in.printLeadNames) {
        const int nameTop = truncDots(rowCentre + o + g.topMargin - 5 * g.printScale);
        const int lastLine = printMarginName(page, 0, nameTop,
                                             fileTextUtf8(ctx.in.recording.channelTable.leadName(channel)),
                                             g.leftMargin);
        // The filter's mark goes under the name's last line, however many lines the name took.
        const std::string mark = printedFilterMark(ctx.in, channel);
        if (!mark.empty())
            page.textOut(0, lastLine - nameTop + truncDots(rowCentre + o + g.topMargin + 9 * g.printScale), mark);
    }

    // The row holds MaxSamples samples; a window reaching past them stops at the last one,
    // as the trace box does.
    const int pos = ctx.firstSample;
    if (pos < 0 || pos >= MaxSamples) return;
    const int16_t* samples = ctx.in.recording.sampleMatrix.row(channel);
    const auto y = [&](int sample) {
        return truncDots(rowCentre - printedDeflection(ctx, channel, sample) + o + g.topMargin);
    };

    const int numerator = ctx.in.settings.sweepNumerator;
    points.clear();
    points.push_back({g.leftMargin, y(samples[pos])});
    for (std::size_t j = 1; j < sweep.size(); ++j) {
        const int index = pos + sweep[j].sample;
        if (index >= MaxSamples) break;
        points.push_back({truncDots(sweep[j].step * g.printScale / numerator + g.leftMargin), y(samples[index])});
    }
    page.polyline(points.data(), points.size());
}

}  // namespace

double printedRowCentre(const PrintGeometry& g, bool moveMode, int screenPosition, int k) {
    return moveMode ? screenPosition * g.printScale : rowCentre(k, g.rowHeight);
}

namespace {

void printLeadRows(Canvas& page, const RowContext& ctx) {
    const ViewSettings& settings = ctx.in.settings;
    const bool squareBrush = settings.brushShape == BrushShape::Square;
    const int strokes = squareBrush ? settings.brushWidth : 1;
    std::vector<Point> points;
    const std::vector<SweepPoint> sweep = sweepPoints(ctx.in.controls.traceWidth, settings);

    // Rows take the shown channels in ascending order; the walk never leaves the channel
    // arrays, even when shownCount promises more shown leads than there are.
    const std::vector<int> slotChannels = shownChannels(ctx.in.leads, ctx.in.recording.shownCount, MaxChannels);
    for (int k = 1; k <= static_cast<int>(slotChannels.size()); ++k) {
        const int channel = slotChannels[static_cast<std::size_t>(k - 1)];

        const double y0 = printedRowCentre(ctx.g, ctx.in.controls.moveMode,
                                           ctx.in.leads.position[static_cast<std::size_t>(k - 1)], k);
        for (int j = 1; j <= strokes; ++j) {
            const int o = squareBrush ? j * ctx.g.traceWidth - 1 : 0;
            printStroke(page, ctx, sweep, channel, y0, o, points);
        }
    }
}

// Ticks every 20, 100 and 1000 samples counted in trace-box pixels from the start of the
// traces, on the bottom edge of the printable area.
void printRuler(Canvas& page, const PrintGeometry& g, const ViewSettings& settings, int pageHeight) {
    struct Tick {
        int spacing;  // trace-box pixels
        int widthFactor;
        double height;  // trace-box pixels
    };
    const RulerSpacing spacing = rulerSpacing(settings);
    const Tick ticks[] = {{spacing.small, 1, 4}, {spacing.middle, 2, 6}, {spacing.large, 3, 10}};

    page.setPenWidth(g.tickWidth);
    const int baseline = pageHeight;
    for (int i = 0; i < g.usableWidthDots; ++i) {
        const int x = truncDots(i * g.printScale + g.leftMargin);
        for (const Tick& tick : ticks) {
            if (tick.spacing <= 0 || i % tick.spacing != 0) continue;
            page.setPenWidth(tick.widthFactor * g.tickWidth);
            page.moveTo(x, baseline);
            page.lineTo(x, truncDots(pageHeight - tick.height * g.printScale));
        }
    }
}

}  // namespace

PrintGeometry printGeometry(double pageWidth, double pageHeight, double traceBoxWidth, int shownCount,
                            bool printLeadNames) {
    PrintGeometry g;
    g.usableWidth = pageWidth - pageWidth * 0.05;
    g.usableHeight = pageHeight - pageHeight * 0.05;
    g.rowHeight = g.usableHeight / (shownCount + 0.5);
    g.usableWidthDots = truncDots(g.usableWidth);
    g.printScale = g.usableWidth / traceBoxWidth;
    g.lineUnit = g.usableWidth * 0.001;
    g.leftMargin = printLeadNames ? truncDots(pageWidth * 0.05) : truncDots(pageWidth * 0.05 * 0.5);
    g.topMargin = truncDots(pageHeight * 0.05 * 0.5);
    g.traceWidth = truncDots(g.lineUnit);
    g.tickWidth = truncDots(g.lineUnit * 0.5);
    return g;
}

int printMarginName(Canvas& page, int x, int y, const std::string& text, int right) {
    const int room = right - x;
    std::string name = text;
    while (!name.empty() && name.back() == ' ') name.pop_back();  // the field's padding takes no room
    // Paper measures its text; a canvas that does not gets the name as it comes.
    const auto* paper = dynamic_cast<const PrinterCanvas*>(&page);
    if (!paper || paper->textWidth(name) <= room) {
        page.textOut(x, y, text);
        return y;
    }
    // The characters of the name (UTF-8), then lines of as many as fit.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t n = 1;
        while (i + n < name.size() && (static_cast<unsigned char>(name[i + n]) & 0xC0) == 0x80) ++n;
        chars.push_back(name.substr(i, n));
        i += n;
    }
    std::size_t first = 0;
    int top = y;
    for (int line = 0; first < chars.size(); ++line) {
        std::string piece;
        std::size_t end = first, lastSpace = 0;
        while (end < chars.size() && (end == first || paper->textWidth(piece + chars[end]) <= room)) {
            if (chars[end] == " " && end > first) lastSpace = end;
            piece += chars[end++];
        }
        if (end < chars.size() && lastSpace > first) end = lastSpace;  // break at the space
        piece.clear();
        for (std::size_t k = first; k < end; ++k) piece += chars[k];
        while (!piece.empty() && piece.back() == ' ') piece.pop_back();
        top = y + line * paper->lineHeight();
        page.textOut(x, top, piece);
        first = end;
        while (first < chars.size() && chars[first] == " ") ++first;
    }
    return top;
}

std::string printedFilterMark(const PrintInputs& inputs, int channel) {
    const auto index = static_cast<std::size_t>(channel);
    if (!inputs.filterMarks || channel < 0 || index >= inputs.filterMarks->size()) return {};
    return (*inputs.filterMarks)[index];
}

std::string printedFilterLegend(const PrintInputs& inputs, const std::vector<int>& drawnChannels) {
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;  // mark, lead names; in channel order
    for (const int channel : drawnChannels) {
        const std::string mark = printedFilterMark(inputs, channel);
        if (mark.empty()) continue;
        std::string name = fileTextUtf8(inputs.recording.channelTable.leadName(channel));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == mark; });
        if (group == groups.end()) group = groups.insert(groups.end(), {mark, {}});
        group->second.push_back(name);
    }
    std::string legend;
    for (const auto& [mark, names] : groups) {
        legend += legend.empty() ? "Filtered: " : "; ";
        legend += mark + " (";
        if (names.size() == drawnChannels.size()) {
            legend += "all leads";
        } else {
            for (std::size_t i = 0; i < names.size(); ++i) legend += (i ? ", " : "") + names[i];
        }
        legend += ")";
    }
    return legend;
}

std::string printJobTitle(const std::string& caption) { return "VELUNDIA < " + caption + " > "; }

int printPageHeader(Canvas& page, const std::vector<std::string>& lines, int left, int right, double printScale) {
    if (lines.empty()) return 0;
    const Canvas::Tools kept = page.tools();
    page.setBrushStyle(BrushStyle::Clear);
    page.setFontSize(7);
    const auto* paper = dynamic_cast<const PrinterCanvas*>(&page);
    const int pitch = paper ? paper->lineHeight() : std::max(1, static_cast<int>(10 * printScale));
    int y = 0;
    for (const std::string& text : lines) {
        // Paper measures its text, and a line wider than the page goes on over further lines.
        const std::vector<std::string> pieces =
            paper ? wrapHeaderLine(
                        text, [paper](const std::string& t) { return paper->textWidth(t); }, right - left)
                  : std::vector<std::string>{text};
        for (const std::string& piece : pieces) {
            page.textOut(left, y, piece);
            y += pitch;
        }
    }
    page.setTools(kept);
    return y;
}

std::string pdfDocumentTitle(const std::string& recordingPath, bool deidentified) {
    const std::string name = recordingPath.substr(recordingPath.find_last_of('/') + 1);
    if (deidentified || name.empty()) return "VELUNDIA";
    return "VELUNDIA - " + name;
}

void PrintReport(Canvas& page, const PrintInputs& inputs) {
    const double traceBoxWidth = inputs.controls.traceWidth;
    const int firstSample = inputs.controls.firstSample;
    const int globalGain = inputs.controls.globalGain;
    const int pageHeight = page.height();
    const int pageWidth = page.width();
    PrintGeometry g =
        printGeometry(pageWidth, pageHeight, traceBoxWidth, inputs.recording.shownCount, inputs.printLeadNames);

    // Pen and font colours stay at the page's defaults (black): screen colours never reach paper.
    const ViewSettings& settings = inputs.settings;
    page.setPenWidth(settings.brushShape == BrushShape::Round ? settings.brushWidth * g.traceWidth : g.traceWidth);
    page.setFontName("Courier New");
    page.setFontCharset(0);
    page.setFontSize(10);
    page.setPenStyle(PenStyle::Solid);
    page.setBrushStyle(BrushStyle::Clear);

    // Where the filter marks cannot stand under the lead names, one line above the traces says
    // which leads are filtered; a page without filters has none.
    std::vector<int> drawn;
    if (inputs.controls.twelveLead) {
        for (int channel = 0; channel < SheetLeads && channel < inputs.recording.channelCount; ++channel)
            drawn.push_back(channel);
    } else if (!inputs.printLeadNames) {
        drawn = shownChannels(inputs.leads, inputs.recording.shownCount, MaxChannels);
    }
    // The header, when asked for, stands above everything, the legend below it.
    const int belowHeader = printPageHeader(page, inputs.headerLines, g.leftMargin, pageWidth, g.printScale);
    const std::string legend = printedFilterLegend(inputs, drawn);
    if (!legend.empty()) printMarginName(page, g.leftMargin, belowHeader, legend, pageWidth);
    // The rows share the height below the header, so no trace runs into its lines.
    if (belowHeader > 0) {
        g.topMargin += belowHeader;
        g.usableHeight -= belowHeader;
        g.rowHeight = g.usableHeight / (inputs.recording.shownCount + 0.5);
    }

    if (inputs.controls.twelveLead) {
        PrintTwelveLeadSheet(page, g, inputs);
        return;
    }
    printLeadRows(page, RowContext{inputs, g, firstSample, globalGain});
    if (inputs.controls.ruler) printRuler(page, g, settings, pageHeight);
    if (inputs.overTraces) inputs.overTraces(page, g);
}

}  // namespace velundia
