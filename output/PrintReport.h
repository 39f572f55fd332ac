#pragma once

#include "recording/LeadSettings.h"
#include "recording/Recording.h"
#include "view/Canvas.h"
#include "view/RenderInputs.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velundia {

// Page geometry of the printed report, in printer dots; real values in double precision.
struct PrintGeometry {
    double usableWidth = 0;   // pageWidth - pageWidth * 0.05
    double usableHeight = 0;  // pageHeight - pageHeight * 0.05
    double rowHeight = 0;     // usableHeight / (shownCount + 0.5)
    double printScale = 0;    // usableWidth / W: printer dots per trace-box pixel
    double lineUnit = 0;      // usableWidth * 0.001
    int usableWidthDots = 0;  // trunc(usableWidth)
    int leftMargin = 0;       // trunc(pageWidth * 0.05), halved when no names are printed
    int topMargin = 0;        // trunc(pageHeight * 0.05 * 0.5)
    int traceWidth = 0;       // trunc(lineUnit): width of one trace stroke
    int tickWidth = 0;        // trunc(lineUnit * 0.5): width of the short ruler ticks
};

PrintGeometry printGeometry(double pageWidth, double pageHeight, double traceBoxWidth, int shownCount,
                            bool printLeadNames);

// The centre of the lead row in display slot k - 1 (k from 1), in printer dots without the top
// margin: trunc(k x rh - rh x 0.5), or in move mode the row centre the screen keeps for the slot
// scaled by printScale.
double printedRowCentre(const PrintGeometry& g, bool moveMode, int screenPosition, int k);

struct PageSpan;

// What the print reads of the program's state: what the screen draws from, and the names
// switch. It changes none of it.
struct PrintInputs : RenderInputs {
    bool printLeadNames;  // the Tool menu's "誘導名も印刷する" mark
    // By channel of the store: the display filter's mark printed on a line under the lead's
    // name (empty, or none at all, for leads shown as recorded).
    const std::vector<std::string>* filterMarks = nullptr;
    // Drawn over the lead rows and the ruler (the readings' markers), with the page's geometry;
    // none leaves the page as it always was.
    std::function<void(Canvas& page, const PrintGeometry& geometry)> overTraces{};
    // The calibrated page's counterpart, drawn over its traces with the stretch it shows.
    std::function<void(Canvas& page, const PageSpan& span)> overCalibrated{};
    // The page header's lines, at the page's top above everything else; none: no header.
    std::vector<std::string> headerLines{};
    // The calibrated page's header lines for the file frames [first, end) it shows; none (or no
    // lines): no header, and the page as always.
    std::function<std::vector<std::string>(int64_t first, int64_t end)> calibratedHeader{};
};

// Where a calibrated page shows the recording: its trace area in dots, file frames [firstFrame,
// endFrame) from the left edge at dotsPerFrame, and the page's geometry with the area's left
// edge as its left margin. The twelve-lead layout shows four stretches side by side.
struct PageSpan {
    PrintGeometry geometry;
    int left = 0, top = 0, right = 0, bottom = 0;
    int64_t firstFrame = 0;
    int64_t endFrame = 0;
    double dotsPerFrame = 0;
    bool twelveLead = false;
};

// A lead name in the page's left margin, its top-left corner at (x, y): as one line when it ends
// before `right` (where the traces begin), else broken into lines that do, at spaces where it
// can and between characters where it must, each line below the one before. Measured on paper
// (a PrinterCanvas); on other canvases drawn as one line. Returns the top of the last line.
int printMarginName(Canvas& page, int x, int y, const std::string& name, int right);

// The filter mark printed under a channel's name; empty when it is shown as recorded.
std::string printedFilterMark(const PrintInputs& inputs, int channel);

// The page's line that says which of the drawn channels are filtered and how, grouped by filter:
// "Filtered: HP30 LP500 (HRA d, HIS d); N50 (all leads)"; empty when none is. Printed at the
// page's top where the marks do not stand under the lead names (names not printed, the
// twelve-lead sheet).
std::string printedFilterLegend(const PrintInputs& inputs, const std::vector<int>& drawnChannels);

// The page header: its lines at the page's top from x = left, in a small font (7 points), one
// line pitch apart (the font's on paper, else 10 x printScale). On paper a line that would reach
// past right goes on over as many lines as it needs (wrapHeaderLine). Returns the y below the
// last line: 0 for none.
int printPageHeader(Canvas& page, const std::vector<std::string>& lines, int left, int right, double printScale);

// Name of the print job in the printer queue: "VELUNDIA < caption > ".
std::string printJobTitle(const std::string& caption);

// Title of a PDF file of the page: "VELUNDIA - " and the recording's file name without its
// folders (a path often holds a patient's name); only "VELUNDIA" when the output is de-identified.
// The path is in the system's file-name encoding (UTF-8), as is the title.
std::string pdfDocumentTitle(const std::string& recordingPath, bool deidentified);

// The page after the document has begun: canvas settings, then the lead rows and the ruler,
// or the twelve-lead sheet. The page size is the canvas's (printable dots).
void PrintReport(Canvas& page, const PrintInputs& inputs);

}  // namespace velundia
