#include "view/TraceLines.h"

#include "recording/SecondCore.h"
#include "view/RasterSurface.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace velundia {

namespace {

// The sweep rule as the vertex loop reads it: the columns and the samples in arrays of their own,
// and from which vertex on the samples follow one another (from the first or the second).
struct SweepColumns {
    std::vector<int> x, sample;
    std::size_t consecutiveFrom;
    SweepColumns(const std::vector<SweepPoint>& sweep, std::size_t vertices)
        : x(vertices), sample(vertices), consecutiveFrom(vertices) {
        for (std::size_t j = 0; j < vertices; ++j) {
            x[j] = sweep[j].x;
            sample[j] = sweep[j].sample;
        }
        if (vertices == 0) return;
        consecutiveFrom = vertices - 1;
        while (consecutiveFrom > 0 && sample[consecutiveFrom - 1] == sample[consecutiveFrom] - 1) --consecutiveFrom;
    }

    // The vertices [first, end) whose segments are all those that reach columns [left, right):
    // from the last one left of them to the first one right of them. The rule goes rightwards.
    struct Range {
        std::size_t first, end;
    };
    Range verticesFor(int left, int right) const {
        const std::size_t into = std::size_t(std::lower_bound(x.begin(), x.end(), left) - x.begin());
        const std::size_t past = std::size_t(std::lower_bound(x.begin(), x.end(), right) - x.begin());
        return {into > 0 ? into - 1 : 0, past < x.size() ? past + 1 : x.size()};
    }
};

// The lead's vertices [first, end) of the rule, from vertex[0] on; returns the lowest row among
// them (the greatest y).
int fillVertices(Point* vertex, const SweepColumns& rule, SweepColumns::Range range, const TraceLine& line) {
    // Copies, so that the compiler need not read them anew after every store into the points.
    const LeadDeflection deflection = line.deflection;
    const int16_t* const samples = line.samples;
    const int y0 = line.y0;
    // Indexed from the range's first vertex.
    const int* const xs = rule.x.data() + range.first;
    const int* const at = rule.sample.data() + range.first;
    const std::size_t vertices = range.end - range.first;
    const std::size_t consecutiveFrom = std::max(rule.consecutiveFrom, range.first) - range.first;
    int lowest = INT_MIN;
    std::size_t j = 0;
    auto one = [&](std::size_t k) {
        const int y = y0 - deflection(samples[at[k]]);
        vertex[k] = {xs[k], y};
        lowest = std::max(lowest, y);
    };
    for (; j < std::min(consecutiveFrom, vertices); ++j) one(j);
#if defined(__SSE2__)
    // Eight samples read at once, four vertices made at once.
    static_assert(sizeof(Point) == 2 * sizeof(int), "a point is its x and its y");
    const std::ptrdiff_t offset = std::ptrdiff_t(j < vertices ? at[j] : 0) - std::ptrdiff_t(j);
    const __m128i top = _mm_set1_epi32(y0);
    __m128i low = _mm_set1_epi32(INT_MIN);
    auto four = [&](std::size_t k, __m128i s) {
        const __m128i y = _mm_sub_epi32(top, deflection(s));
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertex + k), _mm_unpacklo_epi32(x, y));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertex + k + 2), _mm_unpackhi_epi32(x, y));
        const __m128i greater = _mm_cmpgt_epi32(y, low);
        low = _mm_or_si128(_mm_and_si128(greater, y), _mm_andnot_si128(greater, low));
    };
    for (; j + 8 <= vertices; j += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + offset + std::ptrdiff_t(j)));
        four(j, _mm_srai_epi32(_mm_unpacklo_epi16(eight, eight), 16));
        four(j + 4, _mm_srai_epi32(_mm_unpackhi_epi16(eight, eight), 16));
    }
    alignas(16) int lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), low);
    for (const int y : lanes) lowest = std::max(lowest, y);
#endif
    for (; j < vertices; ++j) one(j);
    return lowest;
}

// Every lead in turn over the background, the fill kept just ahead of the lines: rows [0, filled)
// hold the background, and before a line is drawn they reach as far as it may (its square
// brush's rows and a wide pen's half width below its lowest point, `reach` in all), so that no
// line is drawn over and the rows a line sets are still in the cache.
template <class FillRows, class Stroke>
void drawLeads(const SweepColumns& rule, SweepColumns::Range range, const std::vector<TraceLine>& lines, int reach,
               int height, FillRows&& fillRows, Stroke&& stroke) {
    int filled = 0;
    auto fillTo = [&](int64_t row) {
        const int end = int(std::clamp<int64_t>(row, filled, height));
        if (end > filled) fillRows(filled, end);
        filled = end;
    };
    std::vector<Point> polyline(range.end - range.first);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int lowest = fillVertices(polyline.data(), rule, range, lines[n]);
        fillTo(int64_t(lowest) + reach);
        stroke(polyline.data(), polyline.size(), lines[n].colour, int(n));
    }
    fillTo(height);
}

// The least and the greatest of samples[from..to].
std::pair<int, int> sampleSpan(const int16_t* samples, std::size_t from, std::size_t to) {
    int least = samples[from], greatest = least;
    std::size_t i = from;
#if defined(__SSE2__)
    __m128i low = _mm_set1_epi16(samples[from]), high = low;
    for (; i + 8 <= to + 1; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        low = _mm_min_epi16(low, eight);
        high = _mm_max_epi16(high, eight);
    }
    alignas(16) int16_t lanes[2][8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), high);
    for (int k = 0; k < 8; ++k) {
        least = std::min<int>(least, lanes[0][k]);
        greatest = std::max<int>(greatest, lanes[1][k]);
    }
#endif
    for (; i <= to; ++i) {
        least = std::min<int>(least, samples[i]);
        greatest = std::max<int>(greatest, samples[i]);
    }
    return {least, greatest};
}

// Column by column from `left`, the last lead that sets every row of the column, or -1: the
// leads before it there are drawn over entirely, so their runs need not be filled. A lead's
// points in one column, with the segment that leaves them, set the rows from the lowest to the
// highest of them, and the square brush's further rows below. Only leads whose samples reach
// both the top and the bottom row are worked out (full-scale traces, not the usual recording).
std::vector<int> lastCoveringLeads(const SweepColumns& rule, SweepColumns::Range range, const std::vector<TraceLine>& lines,
                                   int rows, int height, int left, int right) {
    std::vector<int> last(std::size_t(std::max(right - left, 0)), -1);
    std::vector<Point> points;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const TraceLine& line = lines[n];
        const auto [least, greatest] = sampleSpan(line.samples, std::size_t(rule.sample[range.first]),
                                                  std::size_t(rule.sample[range.end - 1]));
        // The greatest sample is the highest row.
        if (line.y0 - line.deflection(greatest) > 0 || int64_t(line.y0) - line.deflection(least) + rows - 1 < height - 1) continue;
        points.resize(range.end - range.first);
        fillVertices(points.data(), rule, range, line);
        for (std::size_t i = 0; i < points.size();) {
            const int x = points[i].x;
            int low = points[i].y, high = low;
            std::size_t j = i;
            for (; j + 1 < points.size() && points[j + 1].x == x; ++j) {
                low = std::min(low, points[j + 1].y);
                high = std::max(high, points[j + 1].y);
            }
            if (j + 1 == points.size()) break;  // no segment leaves the last points
            if (x >= left && x < right && low <= 0 && int64_t(high) + rows - 1 >= height - 1) last[std::size_t(x - left)] = int(n);
            i = j + 1;
        }
    }
    return last;
}

// The pen and the current point as the leads drawn one after the other on the canvas leave them.
void leaveToolsAsTheLastLead(Canvas& canvas, const SweepColumns& rule, const std::vector<TraceLine>& lines, int passes) {
    const TraceLine& last = lines.back();
    canvas.setPenColour(last.colour);
    canvas.moveTo(rule.x.back(), last.y0 - last.deflection(last.samples[rule.sample.back()]) + passes - 1);
}

}  // namespace

void drawTraceLines(Canvas& canvas, const std::vector<SweepPoint>& sweep, std::size_t vertices,
                    const std::vector<TraceLine>& lines, int passes, TraceBands bands) {
    if (vertices == 0 || lines.empty()) {
        canvas.fillRect(0, 0, canvas.width(), canvas.height());
        return;
    }
    const SweepColumns rule(sweep, vertices);
    const int reach = passes + std::max(1, canvas.penWidth());
    auto* raster = dynamic_cast<RasterSurface*>(&canvas);
    const bool sorted = std::is_sorted(rule.x.begin(), rule.x.end());
    const auto twoBands = [&] {
        return canvas.width() >= 2 && sorted &&
               (bands == TraceBands::Two || RasterSurface::bandsPay(int64_t(raster->width()) * raster->scale() *
                                                                   raster->height() * raster->scale()));
    };
    if (!raster || raster->scale() != 1 || canvas.penWidth() > 1 || canvas.penStyle() != PenStyle::Solid) {
        if (!raster || raster->scale() == 1 || !twoBands()) {
            drawLeads(
                rule, {0, vertices}, lines, reach, canvas.height(),
                [&](int top, int bottom) { canvas.fillRect(0, top, canvas.width(), bottom); },
                [&](const Point* points, std::size_t count, Colour colour, int) {
                    canvas.setPenColour(colour);
                    canvas.squarePolyline(points, count, passes);
                });
            return;
        }
        // Several device pixels per logical one: each band is a surface of its own over the
        // columns, which clips every line exactly where the whole surface would have it end. Its
        // leads are the segments that reach the band, or reach into it with a wide pen.
        const int margin = std::max(1, canvas.penWidth());
        auto band = [&](int left, int right) {
            RasterSurface columns = raster->band(left, right);
            columns.setTools(canvas.tools());
            std::vector<Point> shifted;
            drawLeads(
                rule, rule.verticesFor(left - margin, right + margin), lines, reach, canvas.height(),
                [&](int top, int bottom) { columns.fillRect(0, top, right - left, bottom); },
                [&](const Point* points, std::size_t count, Colour colour, int) {
                    shifted.assign(points, points + count);
                    for (Point& p : shifted) p.x -= left;
                    columns.setPenColour(colour);
                    columns.squarePolyline(shifted.data(), count, passes);
                });
        };
        const int middle = canvas.width() / 2;
        inTwoThreads([&] { band(0, middle); }, [&] { band(middle, canvas.width()); });
        leaveToolsAsTheLastLead(canvas, rule, lines, passes);
        return;
    }
    // Columns of the surface, one band or two: each band leaves out what later leads draw over,
    // works out the vertices its columns need and draws every lead in turn, so each pixel is set
    // as by the leads one after the other.
    const Colour background = canvas.brushColour();
    const int height = canvas.height();
    auto band = [&](int left, int right, SweepColumns::Range range) {
        RasterSurface::Columns columns(*raster, left, right);
        const std::vector<int> hidden = lastCoveringLeads(rule, range, lines, passes, height, left, right);
        drawLeads(
            rule, range, lines, reach, height, [&](int top, int bottom) { columns.fillRows(top, bottom, background); },
            [&](const Point* points, std::size_t count, Colour colour, int n) {
                columns.squarePolyline(points, count, passes, colour, hidden.data(), n);
            });
    };
    if (!twoBands()) {
        band(0, raster->width(), {0, vertices});
    } else {
        const int middle = raster->width() / 2;
        inTwoThreads([&] { band(0, middle, rule.verticesFor(0, middle)); },
                     [&] { band(middle, raster->width(), rule.verticesFor(middle, raster->width())); });
    }
    leaveToolsAsTheLastLead(canvas, rule, lines, passes);
}

}  // namespace velundia
