#include "view/TraceLines.h"

#include "view/RasterSurface.h"

#include <algorithm>
#include <climits>
#include <thread>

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
};

// The lead's vertices; returns the lowest row among them (the greatest y).
int fillVertices(Point* vertex, const SweepColumns& rule, const TraceLine& line) {
    // Copies, so that the compiler need not read them anew after every store into the points.
    const LeadDeflection deflection = line.deflection;
    const int16_t* const samples = line.samples;
    const int y0 = line.y0;
    const int* const xs = rule.x.data();
    const int* const at = rule.sample.data();
    const std::size_t vertices = rule.x.size();
    int lowest = INT_MIN;
    std::size_t j = 0;
    auto one = [&](std::size_t k) {
        const int y = y0 - deflection(samples[at[k]]);
        vertex[k] = {xs[k], y};
        lowest = std::max(lowest, y);
    };
    for (; j < rule.consecutiveFrom; ++j) one(j);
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

}  // namespace

void drawTraceLines(Canvas& canvas, const std::vector<SweepPoint>& sweep, std::size_t vertices,
                    const std::vector<TraceLine>& lines, int passes) {
    // Rows [0, filled) hold the background. The fill goes down the canvas ahead of the lines,
    // each time as far as the next line may reach (its square brush's rows and a wide pen's
    // half width below its lowest point, with a pixel to spare), so that no line is drawn over
    // and the rows a line sets are still in the cache.
    int filled = 0;
    auto fillTo = [&](int64_t row) {
        const int end = int(std::clamp<int64_t>(row, filled, canvas.height()));
        if (end > filled) canvas.fillRect(0, filled, canvas.width(), end);
        filled = end;
    };
    if (vertices == 0 || lines.empty()) {
        fillTo(canvas.height());
        return;
    }
    const SweepColumns rule(sweep, vertices);
    auto* raster = dynamic_cast<RasterSurface*>(&canvas);
    const bool threads = raster && raster->scale() == 1 && canvas.penWidth() <= 1 &&
                         RasterSurface::bandsPay(int64_t(raster->width()) * raster->height());
    if (!threads) {
        std::vector<Point> polyline(vertices);
        for (const TraceLine& line : lines) {
            const int lowest = fillVertices(polyline.data(), rule, line);
            fillTo(int64_t(lowest) + passes + std::max(1, canvas.penWidth()));
            canvas.setPenColour(line.colour);
            canvas.squarePolyline(polyline.data(), polyline.size(), passes);
        }
        fillTo(canvas.height());
        return;
    }
    fillTo(canvas.height());
    // Kept from one redraw to the next: a fresh buffer of this size costs page faults every time.
    // (The helper thread is handed the address: its own thread_local would be another vector.)
    thread_local std::vector<Point> points;
    points.resize(vertices * lines.size());
    Point* const base = points.data();
    auto fill = [&, base](std::size_t from, std::size_t to) {
        for (std::size_t n = from; n < to; ++n) fillVertices(base + n * vertices, rule, lines[n]);
    };
    std::thread second([&] { fill(lines.size() / 2, lines.size()); });
    fill(0, lines.size() / 2);
    second.join();
    std::vector<RasterSurface::Stroke> strokes;
    strokes.reserve(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) strokes.push_back({base + n * vertices, vertices, lines[n].colour, passes});
    raster->strokes(strokes, true);
}

}  // namespace velundia
