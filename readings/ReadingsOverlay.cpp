/*
 * Draws the readings over the trace: marching caliper ticks, and markers and kept intervals with
 * their texts, on the screen picture, a printed page and a calibrated page, plus ticks on the
 * overview strip. Texts pass from shownMarks, the marks in view as columns, to placeMarkTexts.
 * That measures each description in the canvas's font, lets stackTexts put it on one of three rows
 * and shortens with an ellipsis what would run into a later text or the edge. shortenedMarkTextAt
 * repeats that placement to find the full text under a point. Each drawing function saves the
 * canvas's tools and puts them back.
 */
#include "readings/ReadingsOverlay.h"

#include "output/PrinterCanvas.h"
#include "readings/CaliperGeometry.h"
#include "readings/MarkText.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>

namespace velundia {

namespace {

constexpr int DashOn = 4;  // a marching tick's dash and gap, in pixels
constexpr int DashPeriod = 8;
constexpr int IntervalBarRow = 14;
constexpr int StripTickRows = 6;
// The marks' texts: up to three rows, each as high as a row of Arial 8 and its interval bar.
constexpr int MarkTextRows = 3;
constexpr int MarkTextRowPitch = 14;
constexpr int MarkTextGap = 4;
constexpr const char* Ellipsis = "\u2026";

void verticalLine(Canvas& c, int x, int top, int bottom) {
    c.moveTo(x, top);
    c.lineTo(x, bottom);
}

// The canvas's font as its textOut draws it: a printer's own, else a raster surface's.
class TextMeasure {
public:
    // A printer canvas measures with its own metrics; any other canvas uses QFontMetrics on a 1x1
    // raster image, so widths agree with what a raster surface's textOut draws.
    explicit TextMeasure(const Canvas& c)
        : paper_(dynamic_cast<const PrinterCanvas*>(&c)), metrics_(rasterFont(c), &device()) {}
    int width(const std::string& text) const {
        return paper_ ? paper_->textWidth(text) : metrics_.horizontalAdvance(QString::fromStdString(text));
    }
    int lineHeight() const { return paper_ ? paper_->lineHeight() : metrics_.height(); }

private:
    static QFont rasterFont(const Canvas& c) {
        QFont font(QString::fromStdString(c.fontName()));
        font.setPointSize(std::max(1, c.fontSize()));
        font.setBold(c.fontBold());
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }
    static QImage& device() {
        static QImage image(1, 1, QImage::Format_RGB32);
        return image;
    }
    const PrinterCanvas* paper_;
    QFontMetrics metrics_;
};

// The text cut at a character's end with "…" so that it takes at most room; nothing when not
// even "…" fits.
std::string shortened(const TextMeasure& measure, const std::string& text, int room) {
    std::string kept = text;
    while (!kept.empty()) {
        // Steps back over continuation bytes (10xxxxxx) so a whole UTF-8 character goes; "ABCDE"
        // in room for "ABC…" loses E, then D, and returns "ABC…".
        std::size_t cut = kept.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;  // a whole UTF-8 character
        kept.erase(cut);
        if (measure.width(kept + Ellipsis) <= room) return kept + Ellipsis;
    }
    // Reached when not even one character with the ellipsis fits.
    return measure.width(Ellipsis) <= room ? std::string(Ellipsis) : std::string();
}

// A mark the picture shows: its first and last column (the same for a marker), held to -1 .. w.
struct ShownMark {
    // index is the mark's position in the EventMarks; a first or last of -1 or w stands for before
    // the left or past the right edge.
    std::size_t index;
    int first, last;
};

std::vector<ShownMark> shownMarks(const ReadingsScene& scene) {
    std::vector<ShownMark> shown;
    if (!scene.marks) return shown;
    const int w = scene.traceWidth;
    // The frame at column w bounds the search, so within yields the marks that may touch columns
    // 0..w.
    const int64_t lastVisible = frameAtPixel(scene.firstVisible, w, scene.sweepNumerator, scene.sweepDenominator);
    auto column = [&](int64_t frame) {
        return static_cast<int>(std::clamp<int64_t>(
            pixelOfFrame(frame, scene.firstVisible, scene.sweepNumerator, scene.sweepDenominator), -1, w));
    };
    const auto [first, last] = scene.marks->within(scene.firstVisible, lastVisible + 1);
    for (std::size_t i = first; i < last; ++i) {
        const EventMark& m = (*scene.marks)[i];
        const int a = column(m.frame);
        const int b = m.isInterval() ? column(m.lastFrame()) : a;
        // An interval is shown while any part of it overlaps columns 0..w-1; a marker only when
        // its own column does.
        if (m.isInterval() ? (b < 0 || a >= w) : (a < 0 || a >= w)) continue;
        shown.push_back({i, a, b});
    }
    return shown;
}

// The texts of the marks shown, each at textX(mark) on rows pitch apart from top, a kept interval
// taking its row up to barEnd(mark) too; none runs past `right` (the picture's or the page's edge).
template <class TextX, class BarEnd>
std::vector<MarkTextPlace> placeMarkTexts(const Canvas& canvas, const EventMarks& marks, MilliRate rate,
                                          const std::vector<ShownMark>& shown, TextX textX, BarEnd barEnd, int top,
                                          int pitch, int gap, int right) {
    const TextMeasure measure(canvas);
    std::vector<MarkTextPlace> places;
    std::vector<TextSlot> spans;
    for (const ShownMark& s : shown) {
        MarkTextPlace p;
        p.mark = s.index;
        p.x = textX(s);
        p.shown = markDescription(marks[s.index], rate);
        p.width = measure.width(p.shown);
        // A slot ends at its text's end or, for an interval, at its bar's end if later, so the
        // next text on that row starts after the bar too.
        spans.push_back({p.x, p.width, std::max(p.x + p.width, barEnd(s))});
        places.push_back(std::move(p));
    }
    const std::vector<TextRowPlace> rows = stackTexts(spans, MarkTextRows, gap);
    for (std::size_t i = 0; i < places.size(); ++i) {
        MarkTextPlace& p = places[i];
        p.row = rows[i].row;
        p.y = top + rows[i].row * pitch;
        // A negative room from stackTexts means no later text forced a cut; the edge still limits,
        // so a text at x 500 with right 560 has room 60.
        const int room = std::min(rows[i].room < 0 ? INT_MAX : rows[i].room, std::max(0, right - p.x));
        // Only a text that does not fit is shortened and flagged, which shortenedMarkTextAt relies
        // on.
        if (room < p.width) {
            p.shown = shortened(measure, p.shown, room);
            p.width = measure.width(p.shown);
            p.shortened = true;
        }
    }
    return places;
}

}  // namespace

std::vector<TextRowPlace> stackTexts(const std::vector<TextSlot>& texts, int rows, int gap) {
    std::vector<TextRowPlace> places(texts.size());
    const std::size_t n = static_cast<std::size_t>(std::max(1, rows));
    // INT_MIN/2 marks an empty row: adding a gap to it cannot overflow, and an ordinary x lies
    // past it.
    std::vector<int> rowEnd(n, INT_MIN / 2);
    std::vector<std::size_t> rowLast(n, texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TextSlot& t = texts[i];
        std::size_t row = n;
        for (std::size_t r = 0; r < n && row == n; ++r)
            if (rowEnd[r] + gap <= t.x) row = r;
        // With three rows, gap 4 and texts 50 wide at x 10, 20 and 30, each takes its own row; a
        // fourth at 40 fits none and goes to row 0, which ends first at 60, and the text at 10
        // gets room 40 - 4 - 10 = 26.
        if (row == n) {
            row = static_cast<std::size_t>(std::min_element(rowEnd.begin(), rowEnd.end()) - rowEnd.begin());
            const std::size_t before = rowLast[row];
            const int room = std::max(0, t.x - gap - texts[before].x);
            // When several later texts crowd the same text, the smallest room is kept.
            if (places[before].room < 0 || room < places[before].room) places[before].room = room;
        }
        places[i].row = static_cast<int>(row);
        rowEnd[row] = std::max(t.x + t.width, t.end);
        rowLast[row] = i;
    }
    return places;
}

std::vector<MarkTextPlace> markTextPlaces(const Canvas& canvas, const ReadingsScene& scene) {
    if (!scene.marks) return {};
    const int w = scene.traceWidth;
    return placeMarkTexts(
        canvas, *scene.marks, scene.rate, shownMarks(scene),
        [](const ShownMark& s) { return std::max(s.first, 0) + 2; },
        [&](const ShownMark& s) { return s.first == s.last ? INT_MIN : std::min(s.last, w); }, 1, MarkTextRowPitch,
        MarkTextGap, w);
}

std::string shortenedMarkTextAt(const ReadingsScene& scene, int x, int y) {
    if (!scene.marks || scene.marks->empty()) return {};
    // A canvas only to measure with: the readings' font on a raster surface.
    struct Measuring final : Canvas {
        int width() const override { return 0; }
        int height() const override { return 0; }
        void lineTo(int, int) override {}
        void fillRect(int, int, int, int) override {}
        void textOut(int, int, const std::string&) override {}
        void draw(int, int, const RasterSurface&) override {}
    } measuring;
    useReadingsTools(measuring);
    for (const MarkTextPlace& p : markTextPlaces(measuring, scene))
        if (p.shortened && x >= p.x && x < p.x + std::max(p.width, 1) && y >= p.y && y < p.y + MarkTextRowPitch)
            return markDescription((*scene.marks)[p.mark], scene.rate);
    return {};
}

void useReadingsTools(Canvas& canvas) {
    canvas.setPenWidth(1);
    canvas.setPenStyle(PenStyle::Solid);
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setFontName("Arial");
    canvas.setFontSize(8);
    canvas.setFontBold(false);
}

void drawReadings(Canvas& canvas, const ReadingsScene& scene) {
    if (!scene.any()) return;
    const Canvas::Tools kept = canvas.tools();
    const int w = scene.traceWidth, h = scene.traceHeight;
    auto column = [&](int64_t frame) {
        return std::clamp<int64_t>(
            pixelOfFrame(frame, scene.firstVisible, scene.sweepNumerator, scene.sweepDenominator), -1, w);
    };
    useReadingsTools(canvas);

    canvas.setPenColour(MarchingColour);
    // Each marching tick is a dashed vertical line, 4 pixels drawn in every 8, down the trace
    // height.
    for (const MarchingCaliper& m : scene.marching)
        for (const int x :
             marchingTicks(m.anchor, m.interval, scene.firstVisible, w, scene.sweepNumerator, scene.sweepDenominator))
            for (int y = 0; y < h; y += DashPeriod) verticalLine(canvas, x, y, std::min(h, y + DashOn));

    if (scene.marks) {
        for (const MarkTextPlace& p : markTextPlaces(canvas, scene)) {
            const EventMark& m = (*scene.marks)[p.mark];
            const int a = static_cast<int>(column(m.frame));
            const Colour colour = m.isInterval() ? KeptIntervalColour : MarkerColour;
            canvas.setPenColour(colour);
            canvas.setFontColour(colour);
            if (m.isInterval()) {
                const int b = static_cast<int>(column(m.lastFrame()));
                // A clamped column of -1 or w means that end is off the picture, so its line is
                // left out while the bar still runs to the edge.
                if (a >= 0) verticalLine(canvas, a, 0, h);
                if (b < w) verticalLine(canvas, b, 0, h);
                // The bar sits on its text's row: row 0 at y 14, row 1 at 28, below texts placed
                // at 1 + row × 14.
                const int bar = IntervalBarRow + p.row * MarkTextRowPitch;
                canvas.moveTo(std::max(a, 0), bar);
                canvas.lineTo(std::min(b, w), bar);
            } else {
                verticalLine(canvas, a, 0, h);
            }
            canvas.textOut(p.x, p.y, p.shown);
        }
    }
    canvas.setTools(kept);
}

void drawReadingsOnPage(Canvas& page, const ReadingsScene& scene, const PrintGeometry& g) {
    if (!scene.any()) return;
    const Canvas::Tools kept = page.tools();
    const int w = scene.traceWidth;
    const int top = g.topMargin;
    const int bottom = g.topMargin + static_cast<int>(g.usableHeight);
    // Picture columns become page dots from the left margin by printScale: with scale 4 and margin
    // 100, column 10 is dot 140.
    auto x = [&](int column) { return g.leftMargin + static_cast<int>(column * g.printScale); };
    page.setPenColour(Colour::Black);
    page.setPenStyle(PenStyle::Solid);
    page.setPenWidth(std::max(1, g.tickWidth));
    page.setBrushStyle(BrushStyle::Clear);
    page.setFontColour(Colour::Black);
    const int dash = std::max(1, static_cast<int>(DashOn * g.printScale));
    for (const MarchingCaliper& m : scene.marching)
        for (const int c :
             marchingTicks(m.anchor, m.interval, scene.firstVisible, w, scene.sweepNumerator, scene.sweepDenominator))
            for (int y = top; y < bottom; y += 2 * dash) verticalLine(page, x(c), y, std::min(bottom, y + dash));
    if (scene.marks) {
        const std::vector<ShownMark> shown = shownMarks(scene);
        const std::vector<MarkTextPlace> places = placeMarkTexts(
            page, *scene.marks, scene.rate, shown,
            [&](const ShownMark& s) { return x(std::max(s.first, 0)) + static_cast<int>(2 * g.printScale); },
            [](const ShownMark&) { return INT_MIN; }, top, TextMeasure(page).lineHeight(),
            static_cast<int>(MarkTextGap * g.printScale), std::min(x(w), page.width()));
        // places[k] belongs to shown[k], since placeMarkTexts keeps the order it is given.
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const ShownMark& s = shown[k];
            if (s.first >= 0) verticalLine(page, x(s.first), top, bottom);
            if ((*scene.marks)[s.index].isInterval() && s.last < w) verticalLine(page, x(s.last), top, bottom);
            page.textOut(places[k].x, places[k].y, places[k].shown);
        }
    }
    page.setTools(kept);
}

void drawMarksOnCalibratedPage(Canvas& page, const EventMarks& marks, MilliRate rate, const PageSpan& span) {
    if (marks.empty() || span.twelveLead || span.endFrame <= span.firstFrame) return;
    const Canvas::Tools kept = page.tools();
    const PrintGeometry& g = span.geometry;
    auto x = [&](int64_t frame) {
        return span.left +
               static_cast<int>(std::lround(static_cast<double>(frame - span.firstFrame) * span.dotsPerFrame));
    };
    page.setPenColour(Colour::Black);
    page.setPenStyle(PenStyle::Solid);
    page.setPenWidth(std::max(1, g.tickWidth));
    page.setBrushStyle(BrushStyle::Clear);
    page.setFontColour(Colour::Black);
    // Each mark's text at the dot it starts from (the stretch's start for one begun before it).
    std::vector<ShownMark> shown;
    const auto [first, last] = marks.within(span.firstFrame, span.endFrame);
    for (std::size_t i = first; i < last; ++i) {
        const EventMark& m = marks[i];
        // A mark that ends before the stretch has nothing on it and is skipped.
        if (m.lastFrame() < span.firstFrame) continue;
        shown.push_back({i, m.frame >= span.firstFrame ? x(m.frame) : span.left, 0});
    }
    const std::vector<MarkTextPlace> places = placeMarkTexts(
        page, marks, rate, shown, [&](const ShownMark& s) { return s.first + static_cast<int>(2 * g.printScale); },
        [](const ShownMark&) { return INT_MIN; }, span.top, TextMeasure(page).lineHeight(),
        static_cast<int>(MarkTextGap * g.printScale), span.right);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const EventMark& m = marks[shown[k].index];
        const bool startShown = m.frame >= span.firstFrame;
        // The end line is drawn only when the interval's last frame falls before the stretch's end
        // frame.
        const bool endShown = m.isInterval() && m.lastFrame() < span.endFrame;
        if (startShown) verticalLine(page, x(m.frame), span.top, span.bottom);
        if (endShown) verticalLine(page, x(m.lastFrame()), span.top, span.bottom);
        page.textOut(places[k].x, places[k].y, places[k].shown);
    }
    page.setTools(kept);
}

void drawMarkTicks(Canvas& strip, const EventMarks& marks, int64_t totalFrames, int stripWidth) {
    if (marks.empty() || totalFrames <= 0 || stripWidth <= 0) return;
    std::vector<bool> marked(static_cast<std::size_t>(stripWidth), false);
    for (const EventMark& m : marks.all()) {
        // Scaled by integer division: frame 1234 of 10000 on a 500-column strip is column 61;
        // several marks in one column draw one tick.
        const int64_t x = m.frame * stripWidth / totalFrames;
        if (x >= 0 && x < stripWidth) marked[static_cast<std::size_t>(x)] = true;
    }
    const Canvas::Tools kept = strip.tools();
    strip.setPenWidth(1);
    strip.setPenStyle(PenStyle::Solid);
    strip.setPenColour(MarkerColour);
    for (int x = 0; x < stripWidth; ++x)
        if (marked[static_cast<std::size_t>(x)]) verticalLine(strip, x, 0, StripTickRows);
    strip.setTools(kept);
}

}  // namespace velundia
