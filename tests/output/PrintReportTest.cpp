/*
 * Tests PrintReport's page layout by drawing on a RecordingCanvas that logs each call, and tests
 * the helpers printGeometry, pdfDocumentTitle, printJobTitle and wrapHeaderLine. Most fixture
 * tests print the worked page and split the logged strokes in two: strokes starting on the page's
 * bottom edge are ruler ticks, the rest are traces. Each test then varies one input and checks the
 * traced coordinates: brush, clipping, sweep ratio, move mode, hidden leads, page size, filter
 * marks or header lines. NamesOnPaper, a PrinterCanvas that logs each text with its measured
 * width, checks long names and header lines against a real 1200 dpi A4 PDF.
 */
#include "output/PrintReport.h"

#include "output/CalibratedPage.h"
#include "output/HeaderWrap.h"
#include "output/PrinterCanvas.h"
#include "recording/FileText.h"

#include "tests/output/PrintedStrokes.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/TinyRecording.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace velundia {
namespace {

using testing::RecordingCanvas;
using testing::Stroke;
using testing::TinyRecording;

// Page geometry: the worked page, names off, and the pages where the pens reach width 0.
TEST(PrintGeometryTest, FollowsThePageSize) {
    // The rows fit usableWidthDots = trunc(0.95 × pageWidth), a left margin of 5 % with names and
    // 2.5 % without, and a top margin of 2.5 % of the height. With lineUnit = 0.95 × pageWidth /
    // 1000, traceWidth = trunc(lineUnit) and tickWidth = trunc(lineUnit / 2). For example, 2105
    // gives 1999.75 and lineUnit 1.99975, so the trace width is 1 and the tick width 0.
    struct Case {
        double pageWidth, pageHeight;
        bool names;
        int usableWidthDots, leftMargin, topMargin, traceWidth, tickWidth;
    } const cases[] = {
        {4000, 6000, true, 3800, 200, 150, 3, 1},
        {4000, 6000, false, 3800, 100, 150, 3, 1},
        {2106, 3000, true, 2000, 105, 75, 2, 1},  // lineUnit 2.0007
        {2105, 3000, true, 1999, 105, 75, 1, 0},  // lineUnit 1.99975: ticks at the thinnest pen
        {1053, 1500, true, 1000, 52, 37, 1, 0},   // lineUnit 1.00035
        {1052, 1500, true, 999, 52, 37, 0, 0},    // lineUnit 0.9994: traces at the thinnest pen too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        // 620 is the trace width W and 3 the number of leads, the same arguments the long-name
        // test passes from controls.traceWidth.
        const PrintGeometry g = printGeometry(c.pageWidth, c.pageHeight, 620, 3, c.names);
        EXPECT_EQ(g.usableWidthDots, c.usableWidthDots);
        EXPECT_EQ(g.leftMargin, c.leftMargin);
        EXPECT_EQ(g.topMargin, c.topMargin);
        EXPECT_EQ(g.traceWidth, c.traceWidth);
        EXPECT_EQ(g.tickWidth, c.tickWidth);
    }
    const PrintGeometry worked = printGeometry(4000, 6000, 620, 3, true);
    // 6000 less the 150-dot top and bottom margins.
    EXPECT_DOUBLE_EQ(worked.usableHeight, 5700);
    // For three leads the usable height is divided by 3.5.
    EXPECT_DOUBLE_EQ(worked.rowHeight, 5700 / 3.5);
    // Dots per trace pixel, about 6.129, which the other tests use to truncate coordinates.
    EXPECT_DOUBLE_EQ(worked.printScale, 3800.0 / 620);
}

// Only the last path component reaches the title; a deidentified or empty path leaves the bare
// name.
TEST(PdfDocumentTitleTest, NamesTheFileNeverItsFolders) {
    const struct {
        const char* path;
        bool deidentified;
        const char* title;
    } cases[] = {
        {"/data/ep/Jane Doe/case 12.dat", false, "VELUNDIA - case 12.dat"},
        {"/data/ep/Jane Doe/case 12.dat", true, "VELUNDIA"},
        {"case.dat", false, "VELUNDIA - case.dat"},
        {"/d/caf\xC3\xA9.dat", false, "VELUNDIA - caf\xC3\xA9.dat"},
        {"", false, "VELUNDIA"},
    };
    for (const auto& c : cases) EXPECT_EQ(pdfDocumentTitle(c.path, c.deidentified), c.title) << c.path;
}

TEST(PrintJobTitleTest, WrapsTheCaption) {
    // Unlike the PDF title, the job title keeps the whole path between "< " and " >", and an empty
    // path leaves two spaces.
    EXPECT_EQ(printJobTitle("/data/ep/case 12.dat"), "VELUNDIA < /data/ep/case 12.dat > ");
    EXPECT_EQ(printJobTitle(""), "VELUNDIA <  > ");
}

// The worked page: 4000 x 6000 dots, W = 620, three shown leads of constant 1000, G = 25,
// gain divisor 8, square brush of width 1, no clipping, names on.
class PrintReportTest : public ::testing::Test {
protected:
    // MaxSamples samples per lead, so every window the tests ask for has stored data unless a test
    // says otherwise.
    TinyRecording tiny = TinyRecording::constant({"I", "II", "III"}, MaxSamples, 1000);
    ViewSettings settings;
    ViewControls controls;
    bool names = true;

    // Each call draws on a fresh canvas, so tests can change settings or names between prints
    // without leftover calls.
    RecordingCanvas print(int pageWidth = 4000, int pageHeight = 6000) {
        RecordingCanvas page(pageWidth, pageHeight);
        PrintReport(page, PrintInputs{tiny.rec(), tiny.leads, settings, controls, names});
        return page;
    }
    // Strokes on the baseline at the page's bottom edge are ruler ticks; the others are traces.
    static std::vector<Stroke> traces(const RecordingCanvas& page) {
        std::vector<Stroke> out;
        for (const Stroke& s : testing::strokesOf(page))
            if (s.start.y != page.height()) out.push_back(s);
        return out;
    }
    static std::vector<Stroke> ticks(const RecordingCanvas& page) {
        std::vector<Stroke> out;
        for (const Stroke& s : testing::strokesOf(page))
            if (s.start.y == page.height()) out.push_back(s);
        return out;
    }
    // TextOut calls include any header and filter legend as well as lead names, so tests that add
    // those filter them out.
    static std::vector<RecordingCanvas::Call> printedNames(const RecordingCanvas& page) {
        return page.callsOf(RecordingCanvas::Op::TextOut);
    }
};

TEST_F(PrintReportTest, WorkedExampleRowsAndNames) {
    // A colour other than black, so the last loop proves the paper pen ignores the lead colours.
    tiny.leads.colour.fill(0x00FFFF);
    const RecordingCanvas page = print();

    const std::vector<Stroke> rows = traces(page);
    ASSERT_EQ(rows.size(), 3u);
    // The centres are trunc((k + 0.5) × 5700 / 3.5); for row 0 that gives 150 + 814 − 30 + 2 =
    // 936.
    const int rowY[] = {936, 2564, 4193};  // centres 814, 2442, 4071; 30 dots up, 2 down, 150 margin
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k].start.x, 200);
        // W = 620 points give 619 segments, K = 1 .. 619.
        ASSERT_EQ(rows[k].ends.size(), 619u);
        for (int y : rows[k].ys()) ASSERT_EQ(y, rowY[k]);
        // 200 + trunc(619 × 3800 / 620) = 200 + trunc(3793.87) = 3993.
        EXPECT_EQ(rows[k].last().x, 3993);  // K = 619: just short of 200 + 3800
        // The page's traceWidth of 3 times a brush of width 1.
        for (int w : rows[k].penWidths) ASSERT_EQ(w, 3);
    }

    const auto texts = printedNames(page);
    ASSERT_EQ(texts.size(), 3u);
    const struct {
        const char* name;
        int y;
    } expected[] = {{"I", 935}, {"II", 2563}, {"III", 4192}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(texts[k].text, expected[k].name);
        EXPECT_EQ(texts[k].x, 0);
        EXPECT_EQ(texts[k].y, expected[k].y);
        EXPECT_EQ(texts[k].fontName, "Courier New");
        EXPECT_EQ(texts[k].fontSize, 10);
    }
    // Paper shows neither the screen's lead colours nor its white pen.
    for (const RecordingCanvas::Call& c : page.calls()) ASSERT_EQ(c.penColour, 0u);
}

// A page header takes the top of the page: the rows share the height below its last line (a zero
// trace lies 2 dots below its centre, as in the worked example), and no lead name climbs into it.
TEST_F(PrintReportTest, RowsShareTheHeightBelowThePageHeader) {
    // A zero signal leaves each trace exactly 2 dots below its row centre, so the test can compute
    // rows from the header height alone.
    tiny = TinyRecording::constant({"I", "II", "III"}, MaxSamples, 0);
    // trunc(10 × 6.129) = 61 dots per header line.
    const int pitch = static_cast<int>(10 * (3800.0 / 620));  // a header line on a canvas without metrics
    for (const std::size_t lines : {std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(lines);
        RecordingCanvas page(4000, 6000);
        PrintInputs inputs{tiny.rec(), tiny.leads, settings, controls, names};
        inputs.headerLines.assign(lines, "Patient");
        PrintReport(page, inputs);
        const int headerBottom = static_cast<int>(lines) * pitch;
        const std::vector<Stroke> rows = traces(page);
        ASSERT_EQ(rows.size(), 3u);
        // For one line, (5700 − 61) / 3.5 ≈ 1611.14; row 0 lies at trunc(150 + 61 + 805.57) + 2 =
        // 1018.
        const double rowHeight = (5700.0 - headerBottom) / 3.5;
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(rows[k].start.y, static_cast<int>(150 + headerBottom + (k + 0.5) * rowHeight) + 2) << k;
        for (const RecordingCanvas::Call& text : printedNames(page)) {
            // The header's own text stands above headerBottom by design, so only lead names are
            // checked.
            if (text.text == "Patient") continue;
            EXPECT_GE(text.y, headerBottom) << text.text;
        }
    }
}

// The canvas starts with colours and styles that PrintReport must override or keep. It keeps pen
// and font colours, clears the brush, uses a solid pen, resets the charset to 0 and selects
// Courier New.
TEST_F(PrintReportTest, CanvasSettingsLeaveTheColoursAlone) {
    RecordingCanvas page(4000, 6000);
    page.setPenColour(0x123456);
    page.setFontColour(0x654321);
    page.setBrushStyle(BrushStyle::Solid);
    page.setPenStyle(PenStyle::Clear);
    page.setFontCharset(128);
    PrintReport(page, PrintInputs{tiny.rec(), tiny.leads, settings, controls, names});
    EXPECT_EQ(page.penColour(), 0x123456u);
    EXPECT_EQ(page.fontColour(), 0x654321u);
    EXPECT_EQ(page.brushStyle(), BrushStyle::Clear);
    EXPECT_EQ(page.penStyle(), PenStyle::Solid);
    EXPECT_EQ(page.fontCharset(), 0);
    EXPECT_EQ(page.fontName(), "Courier New");
}

TEST_F(PrintReportTest, WorkedExampleRuler) {
    const RecordingCanvas page = print();
    const std::vector<Stroke> t = ticks(page);
    // i = 0 .. 3799 trace-box pixels: 190 multiples of 20, 38 of 100, 4 of 1000.
    ASSERT_EQ(t.size(), 190u + 38u + 4u);
    const struct {
        int x, end, width;
    } first[] = {{200, 5975, 1}, {200, 5963, 2}, {200, 5938, 3}, {322, 5975, 1}};
    for (std::size_t n = 0; n < std::size(first); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(t[n].start.x, first[n].x);
        ASSERT_EQ(t[n].ends.size(), 1u);
        EXPECT_EQ(t[n].ends[0].x, first[n].x);
        EXPECT_EQ(t[n].ends[0].y, first[n].end);
        EXPECT_EQ(t[n].penWidths[0], first[n].width);
    }
    // The ruler runs on in trace-box pixels past the traces; the device clips it.
    EXPECT_EQ(t.back().start.x, 23367);  // i = 3780
    // Ticks come after every row.
    EXPECT_EQ(page.calls().back().op, RecordingCanvas::Op::LineTo);
    // The last call is a tick's LineTo reaching the bottom edge, so the ruler is drawn after all
    // rows.
    EXPECT_EQ(page.calls().back().y2, 6000);
}

TEST_F(PrintReportTest, NamesOffMoveTheTracesToTwoAndAHalfPerCent) {
    names = false;
    const RecordingCanvas page = print();
    EXPECT_TRUE(printedNames(page).empty());
    const std::vector<Stroke> rows = traces(page);
    ASSERT_EQ(rows.size(), 3u);
    // Names off halve the left margin to 100, and the last point moves to 100 + 3793.
    EXPECT_EQ(rows[0].start.x, 100);
    EXPECT_EQ(rows[0].last().x, 3893);
    EXPECT_EQ(ticks(page).front().start.x, 100);
}

// Shape 1 draws one stroke per unit of brush width, each with its own copy of the name; shape 2
// draws one stroke with a wider pen. Row 0's baseline is 934 plus each offset, and the name stands
// one dot higher.
TEST_F(PrintReportTest, BrushStrokesAndNameCopies) {
    struct Case {
        int shape, width;
        std::vector<int> offsets;
        int penWidth;
    } const cases[] = {
        {1, 1, {2}, 3},
        {1, 3, {2, 5, 8}, 3},  // traceWidth - 1, 2 x traceWidth - 1, 3 x traceWidth - 1
        {2, 3, {0}, 9},        // one stroke, pen of 3 x traceWidth
    };
    // Without the ruler every stroke is a trace and the first call belongs to row 0.
    controls.ruler = false;
    for (const Case& c : cases) {
        // Shape and width folded into two digits, for example 13 for shape 1 of width 3.
        SCOPED_TRACE(c.shape * 10 + c.width);
        settings.brushShape = static_cast<BrushShape>(c.shape);
        settings.brushWidth = c.width;
        const RecordingCanvas page = print();
        const std::vector<Stroke> rows = traces(page);
        const auto texts = printedNames(page);
        ASSERT_EQ(rows.size(), 3 * c.offsets.size());
        ASSERT_EQ(texts.size(), rows.size());
        for (std::size_t j = 0; j < c.offsets.size(); ++j) {
            EXPECT_EQ(rows[j].start.y, 934 + c.offsets[j]);
            EXPECT_EQ(texts[j].y, 933 + c.offsets[j]);
            EXPECT_EQ(texts[j].text, "I");
            EXPECT_EQ(rows[j].penWidths.front(), c.penWidth);
        }
        // Each copy of the name comes just before its stroke.
        const auto& calls = page.calls();
        // The name is drawn before the MoveTo that starts its stroke.
        ASSERT_EQ(calls[0].op, RecordingCanvas::Op::TextOut);
        ASSERT_EQ(calls[1].op, RecordingCanvas::Op::MoveTo);
    }
}

// Gain and divisors are 1, so a sample of 120 maps to trunc(120 × 6.129) = 735 dots. With clipping
// on, a deflection is limited to trunc(clipWidth × 6.129) in either direction, and positive
// samples move the trace up.
TEST_F(PrintReportTest, ClippingLimitsDeflectionsOnPaper) {
    struct Case {
        int clippingOn, sample, clipWidth, deflection;
    } const cases[] = {
        {1, 120, 50, 306},      // 735 dots, limited to trunc(50 x 6.129)
        {1, -120, 50, -306},
        {1, 30, 50, 183},       // within the limit
        {1, 30000, 200, 1225},  // trunc(1225.8)
        {0, 120, 50, 735},
    };
    controls.ruler = false;
    controls.globalGain = 1;
    tiny.leads.gainDivisor.fill(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        settings.clippingOn = c.clippingOn;
        tiny.leads.clipWidth[0] = c.clipWidth;
        tiny.fill(0, c.sample, 0, MaxSamples);
        const std::vector<Stroke> rows = traces(print());
        // A constant signal keeps every point of row 0 on one y, 966 less the deflection.
        for (int y : rows[0].ys()) ASSERT_EQ(y, 814 + 2 + 150 - c.deflection);
    }
}

// Below lineUnit 2 the tick pen falls to 0, and below lineUnit 1 the trace pen does too. A wide
// brush of shape 2 still gives 0, and all three tick sizes collapse with the tick width.
TEST_F(PrintReportTest, PensReachWidthZeroBelowTheThresholds) {
    struct Case {
        int pageWidth, pageHeight, shape, brushWidth, tracePen;
        std::set<int> tickPens;
    } const cases[] = {
        {2106, 3000, 1, 1, 2, {1, 2, 3}},
        {2105, 3000, 1, 1, 1, {0}},
        {1052, 1500, 1, 1, 0, {0}},
        {1052, 1500, 2, 4, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        settings.brushShape = static_cast<BrushShape>(c.shape);
        settings.brushWidth = c.brushWidth;
        const RecordingCanvas page = print(c.pageWidth, c.pageHeight);
        const std::vector<Stroke> rows = traces(page);
        ASSERT_FALSE(rows.empty());
        for (const Stroke& s : rows)
            for (int w : s.penWidths) ASSERT_EQ(w, c.tracePen);
        std::set<int> pens;
        for (const Stroke& s : ticks(page)) pens.insert(s.penWidths.begin(), s.penWidths.end());
        EXPECT_EQ(pens, c.tickPens);
    }
}

// In move mode each row's y comes from the lead's stored position times printScale, and printing
// must not write those positions back.
TEST_F(PrintReportTest, MoveModeRowsComeFromThePositions) {
    controls.moveMode = true;
    controls.ruler = false;
    tiny.leads.position[0] = 100;
    tiny.leads.position[1] = 37;
    tiny.leads.position[2] = 250;
    const LeadSettings before = tiny.leads;
    const RecordingCanvas page = print();

    const std::vector<Stroke> rows = traces(page);
    ASSERT_EQ(rows.size(), 3u);
    // position x printScale stays a real number until each coordinate is truncated.
    EXPECT_EQ(rows[0].start.y, 734);   // 612.90 - 30 + 152
    EXPECT_EQ(rows[1].start.y, 348);   // 226.77 - 30 + 152
    EXPECT_EQ(rows[2].start.y, 1654);  // 1532.26 - 30 + 152
    const auto texts = printedNames(page);
    EXPECT_EQ(texts[0].y, 734);
    EXPECT_EQ(texts[1].y, 348);
    EXPECT_EQ(texts[2].y, 1653);
    // Printing reads the positions without changing them.
    EXPECT_EQ(tiny.leads.position, before.position);
}

// In the default mode rows are computed from the page, and the stored positions and shown flags
// stay as they were.
TEST_F(PrintReportTest, ComputedRowsLeaveThePositionsUntouched) {
    tiny.leads.position[0] = 7;
    tiny.leads.position[1] = 8;
    const LeadSettings before = tiny.leads;
    print();
    EXPECT_EQ(tiny.leads.position, before.position);
    EXPECT_EQ(tiny.leads.shown, before.shown);
}

// Lead B is hidden, and C holds 2000 so its row is recognisable. The current lead points at D, yet
// rows still follow channel order.
TEST_F(PrintReportTest, RowsFollowChannelOrderSkippingHiddenLeads) {
    tiny = TinyRecording::constant({"A", "B", "C", "D"}, MaxSamples, 1000);
    tiny.hide(1);
    tiny.fill(2, 2000, 0, MaxSamples);
    settings.currentLead = 3;
    controls.ruler = false;
    const RecordingCanvas page = print();

    const auto texts = printedNames(page);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "A");
    EXPECT_EQ(texts[1].text, "C");
    EXPECT_EQ(texts[2].text, "D");
    const std::vector<Stroke> rows = traces(page);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].start.y, 936);
    // 2000 lifts the trace 61 dots where 1000 lifts 30, so the second row draws channel C's
    // samples.
    EXPECT_EQ(rows[1].start.y, 2594 - 61);  // channel 2's samples in the second row
    EXPECT_EQ(rows[2].start.y, 4193);
}

// With no recording, only the ruler's 232 ticks are drawn; with the ruler off as well, nothing is
// drawn at all.
TEST_F(PrintReportTest, NoFilePrintsOnlyTheRuler) {
    tiny = TinyRecording{};
    RecordingCanvas page = print();
    EXPECT_TRUE(printedNames(page).empty());
    EXPECT_TRUE(traces(page).empty());
    EXPECT_EQ(ticks(page).size(), 232u);

    controls.ruler = false;
    page = print();
    EXPECT_TRUE(page.calls().empty());
}

// Each case places one sample of 1000 where the last point reads and zero everywhere else. Only
// the final point rises to 936 from the zero line at 966, which proves which sample it draws, and
// x shows the sweep still spans about 3800 dots.
TEST_F(PrintReportTest, EverySweepRatioSpansTheUsableWidth) {
    struct Case {
        int numerator, denominator;
        std::size_t lines;
        int lastX;
        int lastSample;  // pos + K / sweepDenominator of the last point
    } const cases[] = {
        {1, 4, 155, 3981, 154}, {1, 2, 310, 3993, 309}, {1, 1, 619, 3993, 619},
        {2, 1, 1239, 3996, 1239}, {4, 1, 2479, 3998, 2479},
    };
    controls.ruler = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numerator * 10 + c.denominator);
        settings.sweepNumerator = c.numerator;
        settings.sweepDenominator = c.denominator;
        tiny.fill(0, 0, 0, MaxSamples);
        tiny.setSamples(0, {1000}, c.lastSample);
        const Stroke row = traces(print())[0];
        ASSERT_EQ(row.ends.size(), c.lines);
        EXPECT_EQ(row.last().x, c.lastX);
        EXPECT_EQ(row.last().y, 936);
        EXPECT_EQ(row.ends[row.ends.size() - 2].y, 966);
    }
}

// The window asks for 2480 samples but only 1000 remain. The row stops at K = 999 at x 200 +
// trunc(999 × 3800 / 2480) = 1730, and the last stored sample of 1000 lifts it to 936.
TEST_F(PrintReportTest, WindowPastTheStoreStopsAtTheLastSample) {
    settings.sweepNumerator = 4;
    controls.firstSample = 9000;  // 2480 samples wanted, 1000 stored
    controls.ruler = false;
    tiny.fill(0, 0, 0, MaxSamples);
    tiny.setSamples(0, {1000}, MaxSamples - 1);
    const Stroke row = traces(print())[0];
    EXPECT_EQ(row.ends.size(), 999u);  // K = 1 .. 999
    EXPECT_EQ(row.last().x, 1730);
    EXPECT_EQ(row.last().y, 936);
}

// shownCount exceeds the shown flags, and the loop ends at the last channel without adding rows.
TEST_F(PrintReportTest, ShownCountBeyondTheShownFlagsStopsAtTheLastChannel) {
    tiny.rec().shownCount = 5;  // only three flags set
    controls.ruler = false;
    const RecordingCanvas page = print();
    EXPECT_EQ(printedNames(page).size(), 3u);
    EXPECT_EQ(traces(page).size(), 3u);
}

// The longest lead names (16 characters) on a real page of 1200 dpi: every line of a name ends
// before the traces begin, both on the report and on the calibrated page; a name that fits is
// one line as before.
class NamesOnPaper final : public PrinterCanvas {
public:
    using PrinterCanvas::PrinterCanvas;
    // One textOut: where it was drawn, its measured width and the text.
    struct Text {
        int x, y, width;
        std::string text;
    };
    std::vector<Text> texts;
    void textOut(int x, int y, const std::string& text) override {
        // The width is measured on the same canvas before drawing, so it uses the real page's font
        // metrics.
        texts.push_back({x, y, textWidth(text), text});
        PrinterCanvas::textOut(x, y, text);
    }
};

TEST(LongLeadNames, EndBeforeTheTracesOnTheReportAndTheCalibratedPage) {
    // The second name holds a byte outside ASCII, so matching below compares against
    // fileTextUtf8's converted form.
    const std::vector<std::string> names = {"ABCDEFGHIJKLMNOP", "V\xE9" "1 long name 16", "V1"};
    TinyRecording tiny = TinyRecording::constant(names, 3000, 0);
    ViewSettings settings;
    ViewControls controls;
    for (const bool calibrated : {false, true}) {
        SCOPED_TRACE(calibrated);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        NamesOnPaper page(painter);
        const PrintInputs inputs{tiny.rec(), tiny.leads, settings, controls, true};
        // Where the traces begin on this real page with names on; every name line must end at or
        // before it.
        const int tracesBegin = printGeometry(page.width(), page.height(), controls.traceWidth, 3, true).leftMargin;
        if (calibrated)
            PrintCalibratedPage(page, inputs, calibratedInputsFor(pdf, {25, 10}, 1000000, false, nullptr));
        else
            PrintReport(page, inputs);
        // Painting ends while the writer and buffer still exist; the logged texts are checked
        // afterwards.
        painter.end();

        std::vector<std::string> printed(names.size());
        std::vector<int> lines(names.size());
        for (const NamesOnPaper::Text& t : page.texts) {
            if (t.text.find("mm/s") != std::string::npos) continue;  // the legend
            EXPECT_LE(t.x + t.width, tracesBegin) << t.text;
            // Lines belong to the lead whose name they continue.
            for (std::size_t k = 0; k < names.size(); ++k) {
                const std::string name = fileTextUtf8(names[k]);
                std::string joined = printed[k] + t.text;
                std::string bare;
                for (char c : name)
                    if (c != ' ') bare += c;
                std::string joinedBare;
                for (char c : joined)
                    if (c != ' ') joinedBare += c;
                if (bare.rfind(joinedBare, 0) == 0 && printed[k].size() < name.size()) {
                    printed[k] = joined;
                    ++lines[k];
                    break;
                }
            }
        }
        // The first name is rebuilt whole and took more than one line, so wrapping lost no
        // characters.
        EXPECT_EQ(printed[0], "ABCDEFGHIJKLMNOP");
        EXPECT_GT(lines[0], 1);
        EXPECT_GT(lines[1], 1);
        EXPECT_EQ(lines[2], 1);  // "V1" fits: one line where it always stood
    }
}

// Where the marks cannot stand under the names (names off, the twelve-lead sheet), one line at
// the page's top says which drawn leads are filtered, grouped by filter; a page without filters,
// or with the marks under the names, has no such line.
TEST_F(PrintReportTest, FilteredLeadsAreNamedAtThePageTopWhenNoNameCarriesTheirMark) {
    // Four leads with V1, channel 3, hidden. In "names off", V1's N50 mark is not listed because
    // V1 is not drawn; on the twelve-lead sheet V1 is listed.
    tiny = TinyRecording::constant({"I", "II", "III", "V1"}, MaxSamples, 1000);
    tiny.hide(3);
    const struct {
        const char* what;
        std::vector<std::string> marks;  // by channel
        bool names;
        bool sheet;
        std::string legend;  // the first text at y 0; empty: none
    } cases[] = {
        {"no filter", {"", "", "", ""}, false, false, ""},
        {"names carry the marks", {"HP30", "", "", ""}, true, false, ""},
        {"names off", {"HP30", "", "HP30", "N50"}, false, false, "Filtered: HP30 (I, III)"},
        {"every drawn lead", {"N50", "N50", "N50", ""}, false, false, "Filtered: N50 (all leads)"},
        {"two filters", {"HP30", "LP40", "HP30", ""}, false, false, "Filtered: HP30 (I, III); LP40 (II)"},
        {"sheet, names on", {"", "LP40", "", "HP1"}, true, true, "Filtered: LP40 (II); HP1 (V1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        names = c.names;
        controls.twelveLead = c.sheet;
        RecordingCanvas page(4000, 6000);
        PrintInputs inputs{tiny.rec(), tiny.leads, settings, controls, names};
        // Marks are indexed by channel; an empty mark means that lead is unfiltered.
        inputs.filterMarks = &c.marks;
        PrintReport(page, inputs);
        std::string legend;
        for (const auto& text : printedNames(page))
            if (text.y == 0 && text.text.rfind("Filtered: ", 0) == 0) legend = text.text;
        EXPECT_EQ(legend, c.legend);
    }
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

// A header line breaks after an entry where it can, at a space or between characters where it
// must; continued lines begin with two spaces. Widths here: one unit a byte.
TEST(HeaderWrap, BreaksAfterWholeEntriesWithinTheRoom) {
    // Width counts bytes, so room is a byte count and the cases can be checked by hand.
    const auto bytes = [](const std::string& t) { return static_cast<int>(t.size()); };
    struct Case {
        const char* text;
        int room;
        std::vector<std::string> lines;
    };
    // With no space, "ABCDEFGHIJ" breaks between characters, and each continued line gives two of
    // its four units to the indent. Room 4 holds two two-byte characters, and the last one moves
    // whole to the next line.
    const Case cases[] = {
        {"Markers: 1.000 s a", 40, {"Markers: 1.000 s a"}},  // fits: as it is
        {"Measurements: #1 AH 85.0 ms; #2 250.0 ms; #3 HV 45.0 ms",
         30,
         {"Measurements: #1 AH 85.0 ms;", "  #2 250.0 ms; #3 HV 45.0 ms"}},
        {"Measurements: #1 AH 85.0 ms; #2 250.0 ms", 16, {"Measurements:", "  #1 AH 85.0 ms;", "  #2 250.0 ms"}},
        {"Markers: a very long marker text", 12, {"Markers:", "  a very", "  long", "  marker", "  text"}},
        {"ABCDEFGHIJ", 4, {"ABCD", "  EF", "  GH", "  IJ"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 4, {"\xC3\xA9\xC3\xA9", "  \xC3\xA9"}},  // UTF-8 kept whole
    };
    for (const Case& c : cases) EXPECT_EQ(wrapHeaderLine(c.text, bytes, c.room), c.lines) << c.text;
}

// On A4 paper, on the report and on the calibrated page, a long "Measurements:" line stays
// within the page: every entry printed whole, none past the right edge, and the traces below it.
TEST(HeaderWrap, MeasurementsStayWithinThePageOnBothPages) {
    TinyRecording tiny = TinyRecording::constant({"I", "II"}, 3000, 0);
    ViewSettings settings;
    ViewControls controls;
    std::string line = "Measurements:";
    // Nineteen entries make the line far wider than an A4 page at 1200 dpi; pop_back drops the
    // final semicolon.
    for (int n = 1; n <= 19; ++n) line += " #" + std::to_string(n) + " HV 250.0 ms HIS d 1.212 mV pp;";
    line.pop_back();
    for (const bool calibrated : {false, true}) {
        SCOPED_TRACE(calibrated);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        NamesOnPaper page(painter);
        PrintInputs inputs{tiny.rec(), tiny.leads, settings, controls, true};
        inputs.headerLines = {"Patient: X", line};
        // The calibrated page asks for its header through this callback; returning the same lines
        // for any arguments gives both pages the same header.
        inputs.calibratedHeader = [&](int64_t, int64_t) { return inputs.headerLines; };
        if (calibrated)
            PrintCalibratedPage(page, inputs, calibratedInputsFor(pdf, {25, 10}, 1000000, false, nullptr));
        else
            PrintReport(page, inputs);
        // Read before painting ends, while the page is still active.
        const int right = page.width();
        painter.end();
        std::string joined;
        int headerLines = 0, lastTop = -1;
        for (const NamesOnPaper::Text& t : page.texts) {
            EXPECT_LE(t.x + t.width, right) << t.text;
            // A continuation is a line starting with "  #" that follows the first "Measurements:"
            // line.
            if (t.text.rfind("Measurements:", 0) == 0 || (headerLines > 0 && t.text.rfind("  #", 0) == 0)) {
                // Dropping the two-space indent and rejoining with one space gives back the
                // original line only if every break fell at a space and no entry was lost.
                joined += (joined.empty() ? "" : " ") + t.text.substr(t.text[0] == ' ' ? 2 : 0);
                ++headerLines;
                // Each header line stands lower than the one before.
                EXPECT_GT(t.y, lastTop);
                lastTop = t.y;
            }
        }
        EXPECT_EQ(joined, line);
        EXPECT_GT(headerLines, 2);
    }
}

}  // namespace
}  // namespace velundia
