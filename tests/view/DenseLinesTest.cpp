// The dense trace's shortcuts: several points in one pixel column drawn as one span, and large
// pictures drawn in two bands on two threads, each the same pixels as the plain segments.
#include "view/RasterSurface.h"
#include "view/TraceLines.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace velundia {
namespace {

// A trace as the sweep rule makes it at several samples per column: x grows by 0 or 1, y wanders,
// now and then far off the surface.
std::vector<Point> denseTrace(std::mt19937& random, int width, int height, std::size_t count) {
    std::vector<Point> points;
    int x = -3, y = height / 2;
    std::uniform_int_distribution<int> step(-6, 6), spike(0, 60), advance(0, 3);
    for (std::size_t i = 0; i < count; ++i) {
        points.push_back({x, spike(random) == 0 ? y + (step(random) > 0 ? 3 * height : -3 * height) : y});
        y = std::clamp(y + step(random), -4, height + 4);
        if (advance(random) == 0) x += 1;
        if (x > width + 2) x = -3;
    }
    return points;
}

// Every device pixel.
void expectSameSurfaces(const RasterSurface& a, const RasterSurface& b) {
    for (int y = 0; y < a.height() * a.scale(); ++y)
        for (int x = 0; x < a.width() * a.scale(); ++x) ASSERT_EQ(a.devicePixel(x, y), b.devicePixel(x, y)) << x << "," << y;
}

TEST(DenseLines, APolylineSetsThePixelsOfItsSegmentsDrawnOneByOne) {
    // The square brush's rows among them: each row the whole polyline again, one pixel lower.
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        const int rows = 1 + round % 5;
        const std::vector<Point> trace = denseTrace(random, 60, 40, 400);
        RasterSurface whole(60, 40), pieces(60, 40);
        whole.setPenColour(0x00FFFF);
        whole.squarePolyline(trace.data(), trace.size(), rows);
        pieces.setPenColour(0x00FFFF);
        for (int r = 0; r < rows; ++r) {
            pieces.moveTo(trace[0].x, trace[0].y + r);
            for (std::size_t i = 1; i < trace.size(); ++i) pieces.lineTo(trace[i].x, trace[i].y + r);
        }
        expectSameSurfaces(whole, pieces);
        EXPECT_EQ(whole.currentPoint().x, trace.back().x);
        EXPECT_EQ(whole.currentPoint().y, trace.back().y + rows - 1);
    }
}

TEST(DenseLines, ColumnsOnTwoThreadsSetWhatTheWholeSurfaceSets) {
    // Overlapping polylines of several colours over a fill, some of the square brush's several
    // rows, crossing the middle and the edges, x going back now and then.
    const int width = 2400, height = 1300;
    std::mt19937 random(11);
    std::vector<std::vector<Point>> traces;
    for (int n = 0; n < 12; ++n) traces.push_back(denseTrace(random, width, height, 12000));
    auto colourOf = [](std::size_t n) { return Colour(uint32_t(0x102030 * (n + 1)) & 0xFFFFFFu); };
    auto rowsOf = [](std::size_t n) { return 1 + int(n % 3); };
    RasterSurface inBands(width, height), inTurn(width, height);
    auto band = [&](int left, int right) {
        RasterSurface::Columns columns(inBands, left, right);
        columns.fillRows(-5, height / 2, 0x304050);
        for (std::size_t n = 0; n < traces.size(); ++n)
            columns.squarePolyline(traces[n].data(), traces[n].size(), rowsOf(n), colourOf(n));
    };
    std::thread second([&] { band(width / 2 + 1, width + 9); });
    band(-3, width / 2 + 1);
    second.join();
    inTurn.setBrushColour(0x304050);
    inTurn.fillRect(0, 0, width, height / 2);
    for (std::size_t n = 0; n < traces.size(); ++n) {
        inTurn.setPenColour(colourOf(n));
        inTurn.squarePolyline(traces[n].data(), traces[n].size(), rowsOf(n));
    }
    expectSameSurfaces(inBands, inTurn);
}

TEST(DenseLines, TraceLinesEqualTheirPolylinesDrawnOneAfterTheOther) {
    // Every sweep; leads overlapping and reaching past the top and the bottom, quiet ones and
    // full-scale ones that draw over whole columns of those before them (which are then left
    // out), the square brush and the round one; in one band and in two, each band working out
    // its own vertices and filling its own background; at one device pixel per logical one and
    // at two (whose bands are surfaces of their own over the columns).
    std::mt19937 random(5);
    std::vector<std::vector<int16_t>> samples(7, std::vector<int16_t>(4000));
    for (std::size_t n = 0; n < samples.size(); ++n)
        for (std::size_t i = 0; i < samples[n].size(); ++i)
            samples[n][i] = n % 3 == 1 ? int16_t(i % 2 ? -32768 : 32767)
                                       : int16_t(std::uniform_int_distribution<int>(-32768, 32767)(random) / (1 + int(random() % 64)));
    // A last lead whose columns reach the top row or stop one short of it, and the bottom row or
    // one short of it (at row 150, one sample one row).
    samples.emplace_back(4000);
    for (int16_t& s : samples.back()) s = int16_t(random() % 2 ? 149 + int(random() % 2) : -150 + int(random() % 3));
    struct Case {
        int numerator, denominator, passes, penWidth;
    } cases[] = {{4, 1, 1, 1}, {4, 1, 3, 1}, {1, 1, 2, 1}, {1, 3, 1, 1}, {2, 5, 1, 1}, {4, 1, 1, 5}, {1, 3, 2, 5}};
    for (const int scale : {1, 2})
    for (const Case& c : cases) {
        ViewSettings settings;
        settings.sweepNumerator = c.numerator;
        settings.sweepDenominator = c.denominator;
        const int width = 803, height = 301;
        const std::vector<SweepPoint> sweep = sweepPoints(width, settings);
        const std::size_t vertices = std::min<std::size_t>(sweep.size(), 3990 / c.denominator);
        std::vector<TraceLine> lines;
        for (std::size_t n = 0; n < samples.size(); ++n)
            lines.push_back({samples[n].data(), LeadDeflection(n == 7 ? 1 : 1 + int(n % 3), n % 3 == 1 ? 1 : 40, n == 2, 30),
                             n == 7 ? 150 : int(45 * n), Colour(uint32_t(0x203040 * (n + 1)) & 0xFFFFFFu)});
        RasterSurface two(width, height, scale), one(width, height, scale), reference(width, height, scale);
        for (RasterSurface* s : {&two, &one, &reference}) {
            s->setBrushColour(0x000010);
            s->setPenWidth(c.penWidth);
        }
        drawTraceLines(two, sweep, vertices, lines, c.passes, TraceBands::Two);
        drawTraceLines(one, sweep, vertices, lines, c.passes);
        reference.fillRect(0, 0, width, height);
        std::vector<Point> points(vertices);
        for (const TraceLine& line : lines) {
            for (std::size_t j = 0; j < vertices; ++j)
                points[j] = {sweep[j].x, line.y0 - line.deflection(line.samples[sweep[j].sample])};
            reference.setPenColour(line.colour);
            reference.squarePolyline(points.data(), vertices, c.passes);
        }
        SCOPED_TRACE(::testing::Message() << "scale " << scale << " sweep " << c.numerator << "/" << c.denominator << " passes " << c.passes
                                          << " pen " << c.penWidth);
        for (const RasterSurface* s : {&two, &one}) {
            expectSameSurfaces(*s, reference);
            EXPECT_EQ(s->penColour(), reference.penColour());
            EXPECT_EQ(s->currentPoint().x, reference.currentPoint().x);
            EXPECT_EQ(s->currentPoint().y, reference.currentPoint().y);
        }
    }
}

}  // namespace
}  // namespace velundia
