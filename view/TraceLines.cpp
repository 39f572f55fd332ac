#include "view/TraceLines.h"

#include "view/RasterSurface.h"

#include <thread>

namespace velundia {

namespace {

void fillVertices(Point* vertex, const SweepPoint* rule, std::size_t vertices, const TraceLine& line) {
    // Copies, so that the compiler need not read them anew after every store into the points.
    const LeadDeflection deflection = line.deflection;
    const int16_t* const samples = line.samples;
    const int y0 = line.y0;
    for (std::size_t j = 0; j < vertices; ++j) vertex[j] = {rule[j].x, y0 - deflection(samples[rule[j].sample])};
}

}  // namespace

void drawTraceLines(Canvas& canvas, const std::vector<SweepPoint>& sweep, std::size_t vertices,
                    const std::vector<TraceLine>& lines, int passes) {
    if (vertices == 0 || lines.empty()) return;
    auto* raster = dynamic_cast<RasterSurface*>(&canvas);
    const bool threads = raster && raster->scale() == 1 && canvas.penWidth() <= 1 &&
                         RasterSurface::bandsPay(int64_t(raster->width()) * raster->height());
    if (!threads) {
        std::vector<Point> polyline(vertices);
        for (const TraceLine& line : lines) {
            fillVertices(polyline.data(), sweep.data(), vertices, line);
            for (int pass = 1; pass <= passes; ++pass) {
                if (pass > 1)
                    for (Point& p : polyline) ++p.y;
                canvas.setPenColour(line.colour);
                canvas.polyline(polyline.data(), polyline.size());
            }
        }
        return;
    }
    // Kept from one redraw to the next: a fresh buffer of this size costs page faults every time.
    // (The helper thread is handed the address: its own thread_local would be another vector.)
    thread_local std::vector<Point> points;
    points.resize(vertices * lines.size());
    Point* const base = points.data();
    auto fill = [&, base](std::size_t from, std::size_t to) {
        for (std::size_t n = from; n < to; ++n) fillVertices(base + n * vertices, sweep.data(), vertices, lines[n]);
    };
    std::thread second([&] { fill(lines.size() / 2, lines.size()); });
    fill(0, lines.size() / 2);
    second.join();
    std::vector<RasterSurface::Stroke> strokes;
    strokes.reserve(lines.size() * std::size_t(passes));
    for (std::size_t n = 0; n < lines.size(); ++n)
        for (int pass = 1; pass <= passes; ++pass)
            strokes.push_back({base + n * vertices, vertices, lines[n].colour, pass - 1});
    raster->strokes(strokes, true);
}

}  // namespace velundia
