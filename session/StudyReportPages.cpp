/*
 * Lays out the study analysis as report pages on a paged paint device. First come a heading, the
 * analysed frames and leads, and the display filters. Then each protocol gets its summary, a
 * conduction-curve plot when it is an atrial S1S2 protocol, and a table of its steps, and a table
 * of beats closes the report. StudyPages keeps a running y position in page units of 300 an inch
 * and asks the device for a new page whenever the next line, row or box would pass the bottom
 * margin; drawCurves paints into a box that StudyPages hands out. drawStudyReportPages scales the
 * painter once, so every coordinate below is in page units, and studyReportPdf runs it into an
 * in-memory A4 PDF.
 */
#include "session/StudyReportPages.h"

#include "recording/FileText.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace velundia {

namespace {

// Page units are dots at 300 an inch, so the 150-unit margin is half an inch and a 42-unit line is
// about 3.6 mm on paper.
constexpr int Dpi = 300;
constexpr int Margin = 150;
constexpr int LineHeight = 42;

// Rounds to tenths and shows a decimal only when the tenth is not zero: 312.04 becomes "312" and
// 312.06 becomes "312.1". No value gives an empty cell.
QString pdfMs(const std::optional<double>& ms) {
    if (!ms) return QString();
    const double tenths = std::round(*ms * 10) / 10;
    return QString::number(tenths, 'f', std::fmod(std::round(*ms * 10), 10.0) == 0 ? 0 : 1);
}

// A frame number, or an empty cell when there is none.
QString pdfFrame(const std::optional<int64_t>& f) { return f ? QString::number(*f) : QString(); }

// Text lines and tables down the pages, a new page when one is full.
class StudyPages {
public:
    // scale: the device's dots for one of the pages' (300 an inch).
    StudyPages(QPagedPaintDevice& device, QPainter& painter, double scale) : device_(device), painter_(painter) {
        // The device's size is in its own dots; dividing by scale turns it into page units.
        // bottom_ is the lowest y an item may reach.
        bottom_ = static_cast<int>(device.height() / scale) - Margin;
        width_ = static_cast<int>(device.width() / scale) - 2 * Margin;
        y_ = Margin;
    }

    // Starts a new page when height more would cross bottom_. An item taller than a whole page
    // still lands on a fresh page and runs past its bottom.
    void room(int height) {
        if (y_ + height <= bottom_) return;
        device_.newPage();
        y_ = Margin;
    }
    // Bold holds for this line only. The font is set back to plain afterwards so that later lines
    // and rows start plain.
    void text(const QString& line, bool bold = false) {
        room(LineHeight);
        QFont font = painter_.font();
        font.setBold(bold);
        painter_.setFont(font);
        painter_.drawText(QRect(Margin, y_, width_, LineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y_ += LineHeight;
        font.setBold(false);
        painter_.setFont(font);
    }
    // Half a line of space with no page check; the next item's room() starts a new page if needed.
    void gap() { y_ += LineHeight / 2; }
    // Cells are right-aligned in consecutive columns from the left margin, each keeping 12 units
    // clear on its right. Cells or widths beyond the shorter of the two lists are ignored.
    void row(const QStringList& cells, const std::vector<int>& widths, bool header = false) {
        room(LineHeight);
        QFont font = painter_.font();
        font.setBold(header);
        painter_.setFont(font);
        int x = Margin;
        for (int c = 0; c < cells.size() && c < static_cast<int>(widths.size()); ++c) {
            painter_.drawText(QRect(x, y_, widths[static_cast<std::size_t>(c)] - 12, LineHeight),
                              Qt::AlignRight | Qt::AlignVCenter, cells[c]);
            x += widths[static_cast<std::size_t>(c)];
        }
        y_ += LineHeight;
        font.setBold(false);
        painter_.setFont(font);
    }
    // A box of the given height for a drawing; its rectangle.
    QRect box(int height) {
        // Reserves the whole height on one page, so a drawing is never split between two pages.
        room(height);
        const QRect r(Margin, y_, width_, height);
        y_ += height;
        return r;
    }

private:
    QPagedPaintDevice& device_;
    QPainter& painter_;
    int y_ = 0, bottom_ = 0, width_ = 0;
};

// A2H2 (solid) and H1H2 (dashed) against A1A2, the jumps circled, the AV nodal ERP a dotted line.
void drawCurves(QPainter& p, const QRect& box, const analysis::Protocol& protocol) {
    // Only steps with an A1A2 value take part, sorted by it so that the lines run left to right.
    std::vector<const analysis::ProtocolStep*> steps;
    for (const analysis::ProtocolStep& s : protocol.steps)
        if (s.a1a2Ms) steps.push_back(&s);
    if (steps.empty()) return;
    std::sort(steps.begin(), steps.end(), [](const auto* a, const auto* b) { return *a->a1a2Ms < *b->a1a2Ms; });
    double top = 0;
    for (const auto* s : steps) top = std::max({top, s->a2h2Ms.value_or(0), s->h1h2Ms.value_or(0)});
    // x runs from the smallest A1A2 rounded down to 50, less 50, to the largest rounded up to 50,
    // plus 50: A1A2 240..400 gives 150..450. y runs from 0 to the highest A2H2 or H1H2 rounded up
    // to 100, plus 100: 380 gives 500.
    const double x0 = std::floor(*steps.front()->a1a2Ms / 50) * 50 - 50, x1 = std::ceil(*steps.back()->a1a2Ms / 50) * 50 + 50;
    const double y1 = std::ceil(top / 100) * 100 + 100;
    // Insets leave room for the y labels on the left and for the x labels and caption below the
    // plot.
    const QRect plot = box.adjusted(160, 60, -40, -110);
    // Maps milliseconds to a point on the page, with y growing upward from the plot's bottom edge.
    const auto at = [&](double x, double y) {
        return QPointF(plot.left() + (x - x0) / (x1 - x0) * plot.width(), plot.bottom() - y / y1 * plot.height());
    };
    p.save();
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(plot);
    // Ticks every 50 ms; the extra half keeps the last tick when the sum drifts in floating point.
    for (double x = x0; x <= x1 + 0.5; x += 50) {
        const QPointF q = at(x, 0);
        p.drawLine(q, q + QPointF(0, 14));
        p.drawText(QRectF(q.x() - 80, q.y() + 16, 160, LineHeight), Qt::AlignCenter, QString::number(x));
    }
    for (double y = 0; y <= y1 + 0.5; y += 100) {
        const QPointF q = at(x0, y);
        p.drawLine(q, q - QPointF(14, 0));
        p.drawText(QRectF(q.x() - 150, q.y() - LineHeight / 2.0, 130, LineHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(y));
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 60, plot.width(), LineHeight), Qt::AlignCenter,
               QStringLiteral("A1A2 (ms); A2H2 solid, H1H2 dashed, jumps circled, AV nodal ERP dotted"));
    // Pass 0 draws A2H2 solid and pass 1 draws H1H2 dashed. Steps without the value are skipped,
    // so the line joins the nearest steps that have one.
    for (int dashed = 0; dashed < 2; ++dashed) {
        QPainterPath path;
        bool first = true;
        for (const auto* s : steps) {
            const std::optional<double> y = dashed ? s->h1h2Ms : s->a2h2Ms;
            if (!y) continue;
            if (first) path.moveTo(at(*s->a1a2Ms, *y));
            else path.lineTo(at(*s->a1a2Ms, *y));
            first = false;
        }
        p.setPen(QPen(Qt::black, 5, dashed ? Qt::DashLine : Qt::SolidLine));
        p.drawPath(path);
    }
    p.setPen(QPen(Qt::black, 4));
    // A jump is circled on each A2H2 point whose step has exactly the jump's S1S2.
    for (const analysis::Jump& j : protocol.jumps)
        for (const auto* s : steps)
            if (s->s1s2Ms && *s->s1s2Ms == j.s1s2Ms && s->a2h2Ms) p.drawEllipse(at(*s->a1a2Ms, *s->a2h2Ms), 22, 22);
    if (protocol.avNodalErpMs) {
        p.setPen(QPen(Qt::black, 4, Qt::DotLine));
        p.drawLine(at(*protocol.avNodalErpMs, 0), at(*protocol.avNodalErpMs, y1));
    }
    p.restore();
}

}  // namespace

bool drawStudyReportPages(QPainter& painter, QPagedPaintDevice& device, const analysis::StudyResult& r,
                          const StudyReportNames& names, const std::string& fileName) {
    // The caller must have begun the painter on the device; otherwise nothing is drawn.
    if (!painter.isActive()) return false;
    // Device dots per page unit: a 1200-dpi device gives 4, and the 300-dpi PDF writer gives 1.
    const double scale = device.logicalDpiY() / static_cast<double>(Dpi);
    painter.save();
    painter.scale(scale, scale);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    painter.setFont(font);
    // A lead's name by file channel, or "-" when the channel is negative. A non-negative channel
    // must lie within names.leads.
    const auto lead = [&](int c) {
        return c >= 0 ? QString::fromStdString(fileTextUtf8(names.leads[static_cast<std::size_t>(c)])) : QStringLiteral("-");
    };
    StudyPages pages(device, painter, scale);
    const QString foundBy = r.correctedByReader() ? QStringLiteral("found by the program, corrected by the reader")
                                                  : QStringLiteral("found by the program");
    pages.text(fileName.empty() ? QStringLiteral("Study analysis (%1)").arg(foundBy)
                                : QStringLiteral("Study analysis of %1 (%2)")
                                      .arg(QString::fromStdString(fileTextUtf8(fileName)), foundBy),
               true);
    // r.to is one past the last analysed frame, hence the minus one.
    pages.text(QStringLiteral("Frames %1 to %2 at %3/s; His lead %4, atrial lead %5, surface lead %6; %7 stimuli, %8 beats")
                   .arg(r.from)
                   .arg(r.to - 1)
                   .arg(r.rate)
                   .arg(lead(r.hisLead), lead(r.atrialLead), lead(r.surfaceLead))
                   .arg(r.stimuli.size())
                   .arg(r.beats.size()));
    // Every display filter the analysed frames went through.
    QStringList filtered;
    // Filters are indexed by file channel, and lead(c) names that channel, so names.leads must be
    // at least as long as names.filters.
    for (std::size_t c = 0; c < names.filters.size(); ++c) {
        const std::string text = filterDescription(names.filters[c]);
        if (!text.empty()) filtered << lead(static_cast<int>(c)) + QStringLiteral(": ") + QString::fromStdString(text);
    }
    pages.text(filtered.isEmpty() ? QStringLiteral("The frames as recorded (no display filter)")
                                  : QStringLiteral("Display filters: ") + filtered.join(QStringLiteral("; ")));
    // A missing refractory period reads "not reached" rather than an empty field.
    const auto orNot = [](const std::optional<double>& ms) { return ms ? pdfMs(ms) + QStringLiteral(" ms") : QStringLiteral("not reached"); };
    for (std::size_t n = 0; n < r.protocols.size(); ++n) {
        const analysis::Protocol& p = r.protocols[n];
        pages.gap();
        pages.text(QStringLiteral("Protocol %1: %2 from %3, drive %4 ms")
                       .arg(n + 1)
                       .arg(QString::fromStdString(p.kind), lead(p.site), pdfMs(p.driveClMs)),
                   true);
        // A ventricular S1S2 protocol gets the ventricular ERP and VA block. An atrial S1S2
        // protocol gets the atrial and nodal periods, the jumps and the curve plot. Any other kind
        // gets only its table of steps.
        if (p.kind == "S1S2" && p.ventricular) {
            pages.text(QStringLiteral("Ventricular ERP %1; VA block %2").arg(orNot(p.ventricularErpMs), orNot(p.vaBlockMs)));
        } else if (p.kind == "S1S2") {
            QStringList jumps;
            for (const analysis::Jump& j : p.jumps)
                jumps << QStringLiteral("+%1 ms at S1S2 %2 ms").arg(pdfMs(j.a2h2IncreaseMs), pdfMs(j.s1s2Ms));
            pages.text(QStringLiteral("Atrial ERP %1; AV nodal ERP %2; AV nodal FRP %3; His-Purkinje ERP %4")
                           .arg(orNot(p.atrialErpMs), orNot(p.avNodalErpMs), orNot(p.avNodalFrpMs), orNot(p.hisPurkinjeErpMs)));
            pages.text(QStringLiteral("Jumps: %1").arg(jumps.isEmpty() ? QStringLiteral("none") : jumps.join(QStringLiteral(", "))));
            drawCurves(painter, pages.box(1100), p);
        }
        const std::vector<int> widths(11, 200);
        // The last three columns change meaning with the protocol's chamber; the step rows below
        // follow the same choice.
        pages.row({QStringLiteral("Step"), QStringLiteral("CL"), QStringLiteral("S1S2"), QStringLiteral("A1A2"),
                   QStringLiteral("A2H2"), QStringLiteral("H1H2"), QStringLiteral("V1V2"), QStringLiteral("H2V2"),
                   p.ventricular ? QStringLiteral("V capt.") : QStringLiteral("A capt."),
                   p.ventricular ? QStringLiteral("VA") : QStringLiteral("AV cond."),
                   p.ventricular ? QStringLiteral("") : QStringLiteral("HP cond.")},
                  widths, true);
        int step = 0;
        for (const analysis::ProtocolStep& s : p.steps) {
            const QString yes = QStringLiteral("yes"), no = QStringLiteral("no");
            // Steps are numbered from 1 in the order the protocol holds them, not by coupling
            // interval.
            pages.row({QString::number(++step), pdfMs(s.clMs), pdfMs(s.s1s2Ms), pdfMs(s.a1a2Ms), pdfMs(s.a2h2Ms),
                       pdfMs(s.h1h2Ms), pdfMs(s.v1v2Ms), pdfMs(s.h2v2Ms),
                       p.ventricular ? (s.ventricularCapture ? yes : no) : (s.atrialCapture ? yes : no),
                       p.ventricular ? pdfMs(s.vaMs) : (s.avConduction ? yes : no),
                       p.ventricular ? QString() : (s.hpConduction ? yes : no)},
                      widths);
        }
    }
    pages.gap();
    pages.text(QStringLiteral("Beats (frames on the His lead from the file's first frame; ms)"), true);
    // Twelve columns, one for each header cell below.
    const std::vector<int> widths = {130, 190, 190, 190, 190, 140, 140, 160, 160, 130, 140, 210};
    pages.row({QStringLiteral("Beat"), QStringLiteral("A"), QStringLiteral("H"), QStringLiteral("V"), QStringLiteral("QRS"),
               QStringLiteral("AH"), QStringLiteral("HV"), QStringLiteral("A-A"), QStringLiteral("V-V"), QStringLiteral("S-A"),
               QStringLiteral("S-V"), QStringLiteral("Stimulus")},
              widths, true);
    for (std::size_t k = 0; k < r.beats.size(); ++k) {
        const analysis::Beat& b = r.beats[k];
        // A beat's stimulus is an index into r.stimuli; a negative index leaves the cell empty.
        const QString stimulus = b.stimulus >= 0 ? QString::fromStdString(r.stimuli[static_cast<std::size_t>(b.stimulus)].label)
                                                 : QString();
        pages.row({QString::number(k + 1), pdfFrame(b.a), pdfFrame(b.h), pdfFrame(b.v), pdfFrame(b.qrsOnset), pdfMs(b.ahMs),
                   pdfMs(b.hvMs), pdfMs(b.aaMs), pdfMs(b.vvMs), pdfMs(b.saMs), pdfMs(b.svMs), stimulus},
                  widths);
    }
    // Undoes the scale and font set above, handing the painter back as it came.
    painter.restore();
    return true;
}

bool studyReportPdf(const analysis::StudyResult& r, const StudyReportNames& names, const std::string& fileName,
                    QByteArray& pdf) {
    // The buffer writes straight into the caller's pdf array.
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 300 dpi one device dot is one page unit, so the scale in drawStudyReportPages comes out
    // as 1.
    writer.setResolution(Dpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // With the writer's margins at zero, the pages' own Margin is the only margin on the page.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(QStringLiteral("VELUNDIA - study analysis - ") + QString::fromStdString(fileTextUtf8(fileName)));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    // end() finishes the PDF, so a failed end also returns false.
    return drawStudyReportPages(painter, writer, r, names, fileName) && painter.end();
}

}  // namespace velundia
