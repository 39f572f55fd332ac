#include "view/TraceLines.h"

#include "view/RasterSurface.h"

#include <thread>

namespace velundia {

namespace {

// The sweep rule as the vertex loop reads it: the columns and the samples in arrays of their own.
struct SweepColumns {
    std::vector<int> x, sample;
    SweepColumns(const std::vector<SweepPoint>& sweep, std::size_t vertices) : x(vertices), sample(vertices) {
        for (std::size_t j = 0; j < vertices; ++j) {
            x[j] = sweep[j].x;
            sample[j] = sweep[j].sample;
        }
    }
};

void fillVertices(Point* vertex, const SweepColumns& rule, const TraceLine& line) {
    // Copies, so that the compiler need not read them anew after every store into the points.
    const LeadDeflection deflection = line.deflection;
    const int16_t* const samples = line.samples;
    const int y0 = line.y0;
    const int* const xs = rule.x.data();
    const int* const at = rule.sample.data();
    const std::size_t vertices = rule.x.size();
    std::size_t j = 0;
#if defined(__SSE2__)
    static_assert(sizeof(Point) == 2 * sizeof(int), "a point is its x and its y");
    const __m128i top = _mm_set1_epi32(y0);
    for (; j + 4 <= vertices; j += 4) {
        const __m128i s = _mm_setr_epi32(samples[at[j]], samples[at[j + 1]], samples[at[j + 2]], samples[at[j + 3]]);
        const __m128i y = _mm_sub_epi32(top, deflection(s));
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertex + j), _mm_unpacklo_epi32(x, y));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertex + j + 2), _mm_unpackhi_epi32(x, y));
    }
#endif
    for (; j < vertices; ++j) vertex[j] = {xs[j], y0 - deflection(samples[at[j]])};
}

}  // namespace

void drawTraceLines(Canvas& canvas, const std::vector<SweepPoint>& sweep, std::size_t vertices,
                    const std::vector<TraceLine>& lines, int passes) {
    if (vertices == 0 || lines.empty()) return;
    const SweepColumns rule(sweep, vertices);
    auto* raster = dynamic_cast<RasterSurface*>(&canvas);
    const bool threads = raster && raster->scale() == 1 && canvas.penWidth() <= 1 &&
                         RasterSurface::bandsPay(int64_t(raster->width()) * raster->height());
    if (!threads) {
        std::vector<Point> polyline(vertices);
        for (const TraceLine& line : lines) {
            fillVertices(polyline.data(), rule, line);
            canvas.setPenColour(line.colour);
            canvas.squarePolyline(polyline.data(), polyline.size(), passes);
        }
        return;
    }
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
