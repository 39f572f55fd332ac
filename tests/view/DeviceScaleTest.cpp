// Surfaces of two device pixels per logical pixel: where a logical one-pixel line lands in
// device pixels, and that fills, text, copies and wide pens keep their logical extent.
#include "view/DeviceLine.h"
#include "view/RasterSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace velundia {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels litDevicePixels(const RasterSurface& s) {
    Pixels out;
    for (int y = 0; y < s.height() * s.scale(); ++y)
        for (int x = 0; x < s.width() * s.scale(); ++x)
            if (s.devicePixel(x, y) != 0) out.insert({x, y});
    return out;
}

// Each lit pixel of a scale-1 surface as its block of scale x scale device pixels.
Pixels blocks(const RasterSurface& s, int scale) {
    Pixels out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != 0)
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) out.insert({scale * x + dx, scale * y + dy});
    return out;
}

RasterSurface& line(RasterSurface& s, Point a, Point b, int penWidth = 1) {
    s.setPenColour(Colour::White);
    s.setPenWidth(penWidth);
    s.moveTo(a.x, a.y);
    s.lineTo(b.x, b.y);
    return s;
}

TEST(DeviceLine, MapsTheLogicalLineToItsDeviceWalk) {
    struct Case {
        Point a, b;
        int scale;
        DeviceLine expected;
    };
    const Case cases[] = {
        // Scale 1: the line itself.
        {{2, 3}, {7, 5}, 1, {2, 3, 7, 5, true, 1}},
        {{7, 5}, {2, 3}, 1, {7, 5, 2, 3, true, 1}},
        {{4, 9}, {4, 1}, 1, {4, 9, 4, 1, false, 1}},
        // Scale 2 forwards: from the first device pixel of the start, twice the deltas.
        {{2, 3}, {7, 5}, 2, {4, 6, 14, 10, true, 2}},
        {{0, 0}, {3, -3}, 2, {0, 0, 6, -6, true, 2}},  // a tie is x-major, as at scale 1
        {{1, 1}, {2, 6}, 2, {2, 2, 4, 12, false, 2}},
        // Backwards along the major axis: from the start's last device pixel in that direction.
        {{7, 5}, {2, 3}, 2, {15, 10, 5, 6, true, 2}},
        {{4, 9}, {4, 1}, 2, {8, 19, 8, 3, false, 2}},
        {{3, 3}, {0, 0}, 2, {7, 6, 1, 0, true, 2}},
        {{5, 5}, {5, 5}, 2, {10, 10, 10, 10, true, 2}},  // nothing to walk
    };
    for (const Case& c : cases) {
        const DeviceLine got = deviceLine(c.a, c.b, c.scale);
        SCOPED_TRACE(::testing::Message()
                     << "(" << c.a.x << "," << c.a.y << ")->(" << c.b.x << "," << c.b.y << ") at scale " << c.scale);
        EXPECT_EQ(got.x0, c.expected.x0);
        EXPECT_EQ(got.y0, c.expected.y0);
        EXPECT_EQ(got.x1, c.expected.x1);
        EXPECT_EQ(got.y1, c.expected.y1);
        EXPECT_EQ(got.xMajor, c.expected.xMajor);
        EXPECT_EQ(got.thickness, c.expected.thickness);
    }
}

TEST(DeviceLine, StraightRunsAtScaleTwoAreTheScaleOnePixelsAsBlocks) {
    // Both directions, along the edges, cut by them, from far outside, and a run of no length.
    const std::pair<Point, Point> runs[] = {
        {{2, 4}, {9, 4}},   {{9, 4}, {2, 4}},     {{5, 1}, {5, 8}},   {{5, 8}, {5, 1}},
        {{0, 0}, {11, 0}},  {{11, 9}, {11, 0}},   {{-3, 4}, {6, 4}},  {{6, 4}, {-3, 4}},
        {{5, -20}, {5, 30}}, {{5, 30}, {5, -20}}, {{3, 3}, {3, 3}},   {{-2000000000, 7}, {4, 7}},
        {{4, 2000000000}, {4, 2}}, {{12, 3}, {20, 3}}, {{3, -1}, {3, -9}},
    };
    for (const int scale : {2, 3}) {
        for (const auto& [a, b] : runs) {
            RasterSurface one(12, 10), scaled(12, 10, scale);
            EXPECT_EQ(litDevicePixels(line(scaled, a, b)), blocks(line(one, a, b), scale))
                << "(" << a.x << "," << a.y << ")->(" << b.x << "," << b.y << ") at scale " << scale;
        }
        // A trace's runs as one polyline on the surface: the same blocks.
        const std::vector<Point> runsOnly = {{0, 5}, {1, 5}, {1, 2}, {4, 2}, {4, 8}, {4, 6}, {9, 6}, {9, 1}};
        RasterSurface one(12, 10), scaled(12, 10, scale);
        one.setPenColour(Colour::White);
        one.polyline(runsOnly.data(), runsOnly.size());
        scaled.setPenColour(Colour::White);
        scaled.polyline(runsOnly.data(), runsOnly.size());
        EXPECT_EQ(litDevicePixels(scaled), blocks(one, scale)) << "scale " << scale;
        // Straight and sloped segments mixed: the polyline's pixels are its segments' one by one.
        const std::vector<Point> trace = {{0, 5}, {1, 5}, {1, 2}, {2, 8}, {2, 6}, {3, 6}, {9, 6}, {9, 1}, {11, 4}};
        RasterSurface whole(12, 10, scale), pieces(12, 10, scale);
        whole.setPenColour(Colour::White);
        whole.polyline(trace.data(), trace.size());
        pieces.setPenColour(Colour::White);
        pieces.moveTo(trace[0].x, trace[0].y);
        for (std::size_t i = 1; i < trace.size(); ++i) pieces.lineTo(trace[i].x, trace[i].y);
        EXPECT_EQ(litDevicePixels(whole), litDevicePixels(pieces)) << "scale " << scale;
    }
}

TEST(DeviceLine, ColumnLinesRowByRowAreTheLinesDrawnOneByOne) {
    // Columns inside, on both edges, beyond them and twice; rows downwards, upwards, cut by the
    // edges and of no length.
    const std::vector<int> columns = {3, 0, 11, -1, 12, 7, 3, -500000000};
    const std::pair<int, int> rows[] = {{0, 10}, {10, 0}, {-4, 30}, {6, 2}, {5, 5}, {-9, -3}};
    for (const int scale : {1, 2, 3}) {
        for (const auto& [top, bottom] : rows) {
            RasterSurface together(12, 10, scale), oneByOne(12, 10, scale);
            together.setPenColour(Colour::White);
            oneByOne.setPenColour(Colour::White);
            together.columnLines(columns.data(), columns.size(), top, bottom);
            oneByOne.Canvas::columnLines(columns.data(), columns.size(), top, bottom);
            EXPECT_EQ(litDevicePixels(together), litDevicePixels(oneByOne)) << top << ".." << bottom << " at " << scale;
            EXPECT_EQ(together.currentPoint().x, oneByOne.currentPoint().x);
            EXPECT_EQ(together.currentPoint().y, oneByOne.currentPoint().y);
        }
    }
}

TEST(DeviceLine, DiagonalStepsAreDevicePixelsAndTheLineIsOneLogicalPixelWide) {
    RasterSurface two(10, 10, 2);
    line(two, {0, 0}, {4, 4});
    Pixels expected;
    for (int i = 0; i < 8; ++i) expected.insert({{i, i}, {i, i + 1}});  // not 2 x 2 blocks
    EXPECT_EQ(litDevicePixels(two), expected);

    // Any slope: every device column (row, for steep lines) of the walk holds one run of exactly
    // two pixels; the start's logical pixel is reached and the target's is not.
    const std::pair<Point, Point> sloped[] = {{{1, 2}, {17, 7}}, {{17, 7}, {1, 2}}, {{3, 16}, {8, 1}}, {{8, 1}, {3, 16}}};
    for (const auto& [a, b] : sloped) {
        RasterSurface s(20, 20, 2);
        const Pixels lit = litDevicePixels(line(s, a, b));
        const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
        std::map<int, std::vector<int>> across;
        for (const auto& [x, y] : lit) across[xMajor ? x : y].push_back(xMajor ? y : x);
        const int length = 2 * std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        EXPECT_EQ(int(across.size()), length);
        for (auto& [major, minors] : across) {
            ASSERT_EQ(minors.size(), 2u) << major;
            std::sort(minors.begin(), minors.end());
            EXPECT_EQ(minors[1], minors[0] + 1) << major;
        }
        EXPECT_NE(s.pixel(a.x, a.y), 0u);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(s.devicePixel(2 * b.x + dx, 2 * b.y + dy), 0u);
    }
}

TEST(DeviceLine, ClippedLinesAndPolylinesDrawTheSameDevicePixels) {
    // The same lines on a large surface and, shifted, on a small one that cuts them.
    const std::vector<Point> path = {{-7, 3}, {6, -5}, {14, 9}, {3, 12}, {3, 2}, {25, 4}};
    RasterSurface large(40, 30, 2), small(12, 10, 2);
    const int shift = 10;
    std::vector<Point> shifted;
    for (const Point& p : path) shifted.push_back({p.x + shift, p.y + shift});
    large.setPenColour(Colour::White);
    large.polyline(shifted.data(), shifted.size());
    small.setPenColour(Colour::White);
    small.moveTo(path[0].x, path[0].y);
    for (std::size_t i = 1; i < path.size(); ++i) small.lineTo(path[i].x, path[i].y);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(small.devicePixel(x, y), large.devicePixel(x + 2 * shift, y + 2 * shift)) << x << "," << y;
    // A polyline whose segments lie on the surface, reach just off it or cross it: the same
    // pixels as the whole of it drawn uncut on the large surface.
    const std::vector<Point> edges = {{-7, 3}, {0, 0}, {11, 9}, {12, 5}, {5, 10}, {0, 9}, {11, 0}, {-1, 4}, {6, 6}, {25, 4}};
    RasterSurface cut(12, 10, 2), uncut(40, 30, 2);
    std::vector<Point> edgesShifted;
    for (const Point& p : edges) edgesShifted.push_back({p.x + shift, p.y + shift});
    cut.setPenColour(Colour::White);
    cut.polyline(edges.data(), edges.size());
    uncut.setPenColour(Colour::White);
    uncut.polyline(edgesShifted.data(), edgesShifted.size());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(cut.devicePixel(x, y), uncut.devicePixel(x + 2 * shift, y + 2 * shift)) << x << "," << y;

    // On the surface, the polyline's fast path agrees with its segments drawn one by one.
    const std::vector<Point> inside = {{1, 1}, {10, 3}, {4, 8}, {4, 2}, {11, 9}};
    RasterSurface whole(12, 10, 2), pieces(12, 10, 2);
    whole.setPenColour(Colour::White);
    whole.polyline(inside.data(), inside.size());
    pieces.setPenColour(Colour::White);
    pieces.moveTo(inside[0].x, inside[0].y);
    for (std::size_t i = 1; i < inside.size(); ++i) pieces.lineTo(inside[i].x, inside[i].y);
    EXPECT_EQ(litDevicePixels(whole), litDevicePixels(pieces));
}

TEST(DeviceLine, FillsCopiesTextAndWidePensKeepTheirLogicalExtent) {
    // A fill and a copy at scale 2 are the scale-1 pictures as blocks.
    RasterSurface one(16, 12), two(16, 12, 2);
    RasterSurface stampOne(4, 3), stampTwo(4, 3, 2);
    for (RasterSurface* s : {&one, &two, &stampOne, &stampTwo}) {
        s->setBrushColour(Colour::White);
        s->fillRect(-3, 2, 5, 20);
    }
    stampOne.fillRect(0, 0, 4, 3);
    stampTwo.fillRect(0, 0, 4, 3);
    one.draw(9, 7, stampOne);
    two.draw(9, 7, stampTwo);
    EXPECT_EQ(litDevicePixels(two), blocks(one, 2));

    // A surface of another scale is copied at its logical size.
    RasterSurface target(16, 12, 2), expected(16, 12);
    target.draw(9, 7, stampOne);
    expected.setBrushColour(Colour::White);
    expected.fillRect(9, 7, 13, 10);
    EXPECT_EQ(litDevicePixels(target), blocks(expected, 2));

    // A wide pen of 3 logical pixels is 6 device pixels across a horizontal run.
    RasterSurface wide(20, 20, 2);
    line(wide, {4, 10}, {15, 10}, 3);
    int across = 0;
    for (int y = 0; y < 40; ++y) across += wide.devicePixel(20, y) != 0;
    EXPECT_EQ(across, 6);

    // Text stands in a box of the same logical size, drawn at device resolution.
    auto textBox = [](int scale) {
        RasterSurface s(120, 40, scale);
        s.setBrushColour(Colour::White);
        s.setBrushStyle(BrushStyle::Solid);
        s.textOut(3, 4, "12 ms");
        int right = 0, bottom = 0;
        for (int y = 0; y < 40 * scale; ++y)
            for (int x = 0; x < 120 * scale; ++x)
                if (s.devicePixel(x, y) == Colour::White)
                    right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        return std::make_pair(right, bottom);
    };
    const auto [right1, bottom1] = textBox(1);
    const auto [right2, bottom2] = textBox(2);
    EXPECT_EQ(right2, 2 * right1);
    EXPECT_EQ(bottom2, 2 * bottom1);
}

}  // namespace
}  // namespace velundia
