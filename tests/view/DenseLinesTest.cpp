// The dense trace's shortcuts: several points in one pixel column drawn as one span, and large
// pictures drawn in two bands on two threads, each the same pixels as the plain segments.
#include "view/RasterSurface.h"

#include <gtest/gtest.h>

#include <random>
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

void expectSameSurfaces(const RasterSurface& a, const RasterSurface& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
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

TEST(DenseLines, StrokesInBandsEqualThePolylinesInTurn) {
    // Drawn in bands whatever the machine; overlapping strokes of several colours, some of the
    // square brush's several rows, some crossing the middle and the edges.
    const int width = 2400, height = 1300;
    std::mt19937 random(11);
    std::vector<std::vector<Point>> traces;
    for (int n = 0; n < 12; ++n) traces.push_back(denseTrace(random, width, height, 12000));
    std::vector<RasterSurface::Stroke> strokes;
    for (std::size_t n = 0; n < traces.size(); ++n)
        strokes.push_back({traces[n].data(), traces[n].size(), Colour(uint32_t(0x102030 * (n + 1)) & 0xFFFFFFu), 1 + int(n % 3)});
    RasterSurface banded(width, height), inTurn(width, height);
    banded.strokes(strokes, true);
    for (const RasterSurface::Stroke& s : strokes) {
        std::vector<Point> moved(s.points, s.points + s.count);
        inTurn.setPenColour(s.colour);
        for (int r = 0; r < s.rows; ++r) {
            inTurn.polyline(moved.data(), moved.size());
            for (Point& p : moved) ++p.y;
        }
    }
    expectSameSurfaces(banded, inTurn);
    EXPECT_EQ(banded.penColour(), inTurn.penColour());
    EXPECT_EQ(banded.currentPoint().x, inTurn.currentPoint().x);
    EXPECT_EQ(banded.currentPoint().y, inTurn.currentPoint().y);
}

}  // namespace
}  // namespace velundia
