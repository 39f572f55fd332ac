#include "view/RasterSurface.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <cstdint>
#include <limits>
#include <vector>

namespace velundia {

// Found by argument-dependent lookup from the standard containers and GoogleTest.
static bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
static void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }

namespace {

constexpr Colour Red = 0x0000FF;

// Coordinates of every pixel of the surface that is not black.
std::vector<Point> litPixels(const RasterSurface& s) {
    std::vector<Point> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != 0) out.push_back({x, y});
    return out;
}

void expectSamePixels(const RasterSurface& a, int ax, int ay, const RasterSurface& b) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            ASSERT_EQ(a.pixel(ax + x, ay + y), b.pixel(x, y)) << "at " << x << "," << y;
}

TEST(RasterSurface, LineToSetsRunUpToButNotIncludingTarget) {
    struct Case {
        Point from, to;
        std::vector<Point> lit;
    } cases[] = {
        {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {{6, 5}, {2, 5}, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {{3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},
        {{3, 4}, {3, 1}, {{3, 2}, {3, 3}, {3, 4}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{4, 4}, {4, 4}, {}},
    };
    for (const Case& c : cases) {
        RasterSurface s(10, 8);
        s.setPenColour(Colour::White);
        s.moveTo(c.from.x, c.from.y);
        s.lineTo(c.to.x, c.to.y);
        const std::vector<Point> lit = litPixels(s);
        std::vector<Point> sorted = c.lit;
        std::sort(sorted.begin(), sorted.end(), [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        EXPECT_EQ(lit, sorted) << "from " << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        EXPECT_EQ(s.currentPoint(), c.to);
    }
}

TEST(RasterSurface, SlopedLinesTakeTheNearestRowAndMatchTheirPolyline) {
    RasterSurface s(12, 6);
    s.setPenColour(Colour::White);
    s.moveTo(0, 0);
    s.lineTo(10, 3);  // 0.3 rows per column: rows change where the ideal line passes a half
    const int expectedRow[10] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3};
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 6; ++y) EXPECT_EQ(s.pixel(x, y) != 0, y == expectedRow[x]) << x << "," << y;

    // One polyline call draws what the sequence of lineTo calls draws, also across the edges.
    const std::vector<Point> path = {{-30, 4}, {5, -7}, {11, 5}, {3, 2}, {3, 2}, {20, 9}, {-4, 3}, {6, 0}};
    RasterSurface one(12, 6), many(12, 6);
    one.setPenColour(Colour::White);
    many.setPenColour(Colour::White);
    one.polyline(path.data(), path.size());
    many.moveTo(path[0].x, path[0].y);
    for (std::size_t i = 1; i < path.size(); ++i) many.lineTo(path[i].x, path[i].y);
    expectSamePixels(one, 0, 0, many);
    EXPECT_EQ(one.currentPoint(), path.back());
}

// A clipped line sets exactly the pixels of the whole line that lie on the surface: the same
// line drawn on a larger surface, where it fits whole, shows them at an offset.
TEST(RasterSurface, ClippedLineEqualsVisiblePartOfWholeLine) {
    constexpr int Offset = 300;
    const Point ends[][2] = {
        {{-40, -7}, {90, 61}},  {{90, 61}, {-40, -7}}, {{-3, 80}, {17, -90}}, {{70, 3}, {-250, 12}},
        {{5, -200}, {6, 200}},  {{-99, 50}, {99, -50}}, {{-10, -10}, {60, 60}}, {{31, -1}, {-1, 47}},
    };
    for (const int penWidth : {1, 2, 5})
        for (const auto& e : ends) {
            RasterSurface whole(2 * Offset, 2 * Offset), part(64, 48);
            for (RasterSurface* s : {&whole, &part}) {
                s->setPenColour(Colour::White);
                s->setPenWidth(penWidth);
            }
            whole.moveTo(e[0].x + Offset, e[0].y + Offset);
            whole.lineTo(e[1].x + Offset, e[1].y + Offset);
            part.moveTo(e[0].x, e[0].y);
            part.lineTo(e[1].x, e[1].y);
            SCOPED_TRACE(::testing::Message()
                         << "pen " << penWidth << ": " << e[0].x << "," << e[0].y << " -> " << e[1].x << "," << e[1].y);
            expectSamePixels(whole, Offset, Offset, part);
            EXPECT_FALSE(litPixels(part).empty());
        }
}

// A line from P - m*v to P + m*v sets the same pixels near P whatever m: far-off ends near
// +-2^31 must draw what a short line of the same direction through P draws.
TEST(RasterSurface, LinesFromFarOutsideDrawTheirVisiblePartExactlyAndQuickly) {
    const Point p{25, 17};
    const Point directions[] = {{3, 1}, {-3, 1}, {1, 3}, {1, -3}, {7, 5}, {-5, -7}, {1, 0}, {0, -1}, {2, 2}, {9, 4}};
    const auto started = std::chrono::steady_clock::now();
    for (const Point v : directions) {
        const int64_t reach = std::max(std::abs(v.x), std::abs(v.y));
        const int far = static_cast<int>((int64_t(std::numeric_limits<int>::max()) - 100) / reach);
        const int near = static_cast<int>(200 / reach);
        for (const int penWidth : {1, 4}) {
            RasterSurface farLine(50, 40), nearLine(50, 40);
            for (RasterSurface* s : {&farLine, &nearLine}) {
                s->setPenColour(Colour::White);
                s->setPenWidth(penWidth);
            }
            for (int repeat = 0; repeat < 100; ++repeat) {
                farLine.moveTo(p.x - far * v.x, p.y - far * v.y);
                farLine.lineTo(p.x + far * v.x, p.y + far * v.y);
            }
            nearLine.moveTo(p.x - near * v.x, p.y - near * v.y);
            nearLine.lineTo(p.x + near * v.x, p.y + near * v.y);
            SCOPED_TRACE(::testing::Message() << "direction " << v.x << "," << v.y << " pen " << penWidth);
            expectSamePixels(farLine, 0, 0, nearLine);
            EXPECT_NE(farLine.pixel(p.x, p.y), 0u);
        }
    }
    // Stepping through the invisible part would take seconds per line.
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 500);

    RasterSurface s(20, 20);
    s.setPenColour(Colour::White);
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    const Point extremes[][2] = {{{small, small}, {big, big}}, {{big, small}, {small, big}},
                                 {{small, 5}, {big, 5}},       {{small, big}, {big, small + 1}}};
    for (const int penWidth : {1, 3})
        for (const auto& e : extremes) {
            s.setPenWidth(penWidth);
            s.moveTo(e[0].x, e[0].y);
            s.lineTo(e[1].x, e[1].y);
        }
    EXPECT_NE(s.pixel(7, 5), 0u);   // the horizontal one
    EXPECT_NE(s.pixel(10, 10), 0u);  // the main diagonal
}

TEST(RasterSurface, WidePenAtTheEdgesOfIntLeavesTheBufferAlone) {
    // The pen's rows and columns around such a point lie beyond int: clipped before they are
    // narrowed, nothing is drawn (the sanitizer build checks that nothing is written either).
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    const Point points[] = {{5, small}, {5, big}, {small, 5}, {big, 5}, {small, small}, {big, big}, {big, small}};
    for (const int penWidth : {2, 3, 4, 5}) {
        for (const Point p : points) {
            RasterSurface s(20, 20);
            s.setPenColour(Colour::White);
            s.setPenWidth(penWidth);
            const Point dot[2] = {p, p};
            s.polyline(dot, 2);
            // A short run along the edge too: its straight-run fill takes the same clipping.
            const Point run[2] = {p, {p.x == big || p.x == small ? p.x : 7, p.y == big || p.y == small ? p.y : 9}};
            s.polyline(run, 2);
            EXPECT_TRUE(litPixels(s).empty()) << "pen " << penWidth << " at " << p.x << "," << p.y;
        }
    }
}

// The pixels a polyline of the given pen must set, pixel by pixel from their definition: each
// segment's pixel i (0 <= i < major length) at minor offset floor((2 i dminor + dmajor) /
// (2 dmajor)), the end excluded; a wider pen's round shape set at every such pixel and at the
// last point. Small and slow on purpose: the reference for the surface's faster drawing.
std::vector<Point> referencePixels(const std::vector<Point>& path, int penWidth, int width, int height) {
    std::vector<char> set(static_cast<std::size_t>(width * height), 0);
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height) set[static_cast<std::size_t>(y * width + x)] = 1;
    };
    const int low = -(penWidth / 2), high = (penWidth - 1) / 2;
    const double shift = penWidth % 2 ? 0.0 : 0.5;
    auto stamp = [&](int64_t x, int64_t y) {
        if (penWidth <= 1) return plot(x, y);
        for (int dy = low; dy <= high; ++dy)
            for (int dx = low; dx <= high; ++dx)
                if ((dx + shift) * (dx + shift) + (dy + shift) * (dy + shift) <= penWidth * penWidth / 4.0)
                    plot(x + dx, y + dy);
    };
    for (std::size_t k = 1; k < path.size(); ++k) {
        const int64_t dx = int64_t(path[k].x) - path[k - 1].x, dy = int64_t(path[k].y) - path[k - 1].y;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int64_t major = xMajor ? std::abs(dx) : std::abs(dy), minor = xMajor ? std::abs(dy) : std::abs(dx);
        for (int64_t i = 0; i < major; ++i) {
            const int64_t t = (2 * i * minor + major) / (2 * major);
            const int64_t along = i * (xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1));
            const int64_t across = t * (xMajor ? (dy >= 0 ? 1 : -1) : (dx >= 0 ? 1 : -1));
            stamp(path[k - 1].x + (xMajor ? along : across), path[k - 1].y + (xMajor ? across : along));
        }
    }
    if (penWidth > 1) stamp(path.back().x, path.back().y);
    std::vector<Point> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (set[static_cast<std::size_t>(y * width + x)]) out.push_back({x, y});
    return out;
}

// A seeded generator that gives the same paths on every machine: next(bound) is in [0, bound).
struct SmallRandom {
    uint32_t state;
    int operator()(int bound) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(bound));
    }
};

TEST(RasterSurface, RandomPolylinesSetExactlyThePixelsOfTheirSegments) {
    // Paths like traces at every sweep: mostly one column or none sideways with jumps of any
    // height, also far past the edges, besides flat runs and free zigzags.
    constexpr int W = 37, H = 29;
    SmallRandom next{2024};
    for (int round = 0; round < 3000; ++round) {
        const int penWidth = round % 2 == 0 ? 1 + next(6) : (round % 4 == 1 ? 0 : 1);
        const int reach = round % 3 == 0 ? 4000 : 40;
        std::vector<Point> path{{next(W + 20) - 10, next(H + 20) - 10}};
        const int points = 2 + next(40);
        for (int k = 1; k < points; ++k) {
            const Point last = path.back();
            const int style = next(4);
            const int stepX = style == 3 ? next(21) - 10 : (style == 0 ? 0 : next(2));
            const int stepY = style == 2 ? next(5) - 2 : next(2 * reach + 1) - reach;
            path.push_back({last.x + stepX, last.y + stepY});
        }
        RasterSurface s(W, H);
        s.setPenColour(Colour::White);
        s.setPenWidth(penWidth);
        s.polyline(path.data(), path.size());
        ASSERT_EQ(litPixels(s), referencePixels(path, penWidth, W, H)) << "round " << round << " pen " << penWidth;
    }
}

TEST(RasterSurface, ASquarePolylineSetsThePixelsOfEveryRowsPolyline) {
    // The square brush over another colour's lines: the same path again and again one row lower;
    // steep paths reaching far above and below the surface.
    constexpr int W = 23, H = 19;
    SmallRandom next{77};
    auto randomPath = [&] {
        std::vector<Point> path{{next(W + 4) - 2, next(3 * H) - H}};
        const int points = 2 + next(30);
        for (int k = 1; k < points; ++k)
            path.push_back({path.back().x + (next(5) == 0 ? next(7) - 3 : next(2)), path.back().y + next(61) - 30});
        return path;
    };
    for (int round = 0; round < 1500; ++round) {
        RasterSurface s(W, H);
        std::vector<Colour> expected(static_cast<std::size_t>(W * H), 0);
        for (const Colour colour : {Red, Colour::White}) {
            std::vector<Point> path = randomPath();
            const int rows = 1 + next(30);
            s.setPenColour(colour);
            s.squarePolyline(path.data(), path.size(), rows);
            for (int r = 0; r < rows; ++r) {
                for (const Point p : referencePixels(path, 1, W, H)) expected[static_cast<std::size_t>(p.y * W + p.x)] = colour;
                for (Point& p : path) ++p.y;
            }
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(s.pixel(x, y), expected[static_cast<std::size_t>(y * W + x)])
                    << "round " << round << " at " << x << "," << y;
    }
}

TEST(RasterSurface, FillRectIsHalfOpenAndClipped) {
    struct Case {
        int left, top, right, bottom;
        int expectedCount;
    } cases[] = {
        {2, 3, 5, 4, 3},       // [2,5) x [3,4)
        {-5, -5, 3, 2, 6},     // clipped to [0,3) x [0,2)
        {8, 6, 100, 100, 4},   // clipped to [8,10) x [6,8)
        {5, 5, 5, 9, 0},       // empty
        {6, 2, 3, 5, 0},       // inverted
        {20, 20, 30, 30, 0},   // outside
    };
    for (const Case& c : cases) {
        RasterSurface s(10, 8);
        s.setBrushColour(Red);
        s.setBrushStyle(BrushStyle::Clear);  // fillRect uses the brush colour whatever its style
        s.fillRect(c.left, c.top, c.right, c.bottom);
        const std::vector<Point> lit = litPixels(s);
        EXPECT_EQ(int(lit.size()), c.expectedCount) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        for (const Point q : lit) {
            EXPECT_EQ(s.pixel(q.x, q.y), Red);
            EXPECT_TRUE(q.x >= c.left && q.x < c.right && q.y >= c.top && q.y < c.bottom);
        }
    }
}

TEST(RasterSurface, ColoursAreBgrOnTheCanvasAndRgbInTheImage) {
    RasterSurface s(4, 1);
    const Colour colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
    for (int x = 0; x < 4; ++x) {
        s.setPenColour(colours[x]);
        s.moveTo(x, 0);
        s.lineTo(x + 1, 0);
    }
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s.pixel(x, 0), colours[x]);
    EXPECT_EQ(s.image().pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(s.image().pixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(s.image().pixel(3, 0), 0xFF563412u);
    EXPECT_EQ(s.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(s.pixel(-1, 0), 0u);
    EXPECT_EQ(s.pixel(4, 0), 0u);
}

TEST(RasterSurface, PenStylesAndWidths) {
    RasterSurface s(30, 20);
    s.setPenColour(Colour::White);
    s.setPenStyle(PenStyle::Clear);
    s.moveTo(2, 10);
    s.lineTo(25, 10);
    EXPECT_TRUE(litPixels(s).empty());
    EXPECT_EQ(s.currentPoint(), (Point{25, 10}));

    // Wide pens: a horizontal stroke centred on its row; an even width takes the row above.
    struct Case {
        int width, firstRow, lastRow;
    } cases[] = {{0, 10, 10}, {1, 10, 10}, {2, 9, 10}, {3, 9, 11}, {4, 8, 11}, {5, 8, 12}};
    for (const Case& c : cases) {
        RasterSurface w(30, 20);
        w.setPenColour(Colour::White);
        w.setPenWidth(c.width);
        w.moveTo(5, 10);
        w.lineTo(20, 10);
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(w.pixel(12, y) != 0, y >= c.firstRow && y <= c.lastRow) << "width " << c.width << " row " << y;
        // Round caps reach past the ends of a wide stroke.
        if (c.width > 2) {
            EXPECT_NE(w.pixel(4, 10), 0u) << "width " << c.width;
        }
        EXPECT_EQ(w.pixel(12, 10), Colour::White);
    }
}

TEST(RasterSurface, TextBoxIsFilledOnlyWithSolidBrush) {
    for (const BrushStyle style : {BrushStyle::Solid, BrushStyle::Clear}) {
        RasterSurface s(80, 30);
        s.setFontName("Arial");
        s.setFontSize(10);
        s.setFontBold(true);
        s.setFontColour(Colour::White);
        s.setBrushColour(Red);
        s.setBrushStyle(style);
        s.textOut(10, 5, "88");
        int red = 0, white = 0, redTop = 99, redBottom = -1;
        for (const Point q : litPixels(s)) {
            if (s.pixel(q.x, q.y) == Red) {
                ++red;
                redTop = std::min(redTop, q.y);
                redBottom = std::max(redBottom, q.y);
            }
            if (s.pixel(q.x, q.y) == Colour::White) ++white;
            EXPECT_TRUE(q.x >= 10 && q.y >= 5) << q.x << "," << q.y;
        }
        EXPECT_GT(white, 10);
        if (style == BrushStyle::Solid) {
            EXPECT_EQ(s.pixel(10, 5), Red);  // the box starts at the given corner
            EXPECT_EQ(redTop, 5);
            EXPECT_GE(redBottom - redTop + 1, 13);  // 10 points at 96 dpi: about 13 pixels and more
            EXPECT_LE(redBottom - redTop + 1, 18);
        } else {
            EXPECT_EQ(red, 0);
        }
    }
}

TEST(RasterSurface, TextAndDirectLinesShareOnePictureAlsoWhileTheImageIsCopied) {
    RasterSurface s(60, 20);
    const QImage held = s.image();  // a copy held elsewhere must not split the pixels
    s.setFontColour(Colour::White);
    s.setBrushStyle(BrushStyle::Clear);
    s.textOut(2, 2, "M");
    s.setPenColour(Red);
    s.moveTo(0, 19);
    s.lineTo(60, 19);
    EXPECT_FALSE(litPixels(s).empty());
    int whiteInImage = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 60; ++x) whiteInImage += s.image().pixel(x, y) == 0xFFFFFFFFu;
    EXPECT_GT(whiteInImage, 5);
    EXPECT_EQ(s.image().pixel(30, 19), 0xFFFF0000u);
    EXPECT_EQ(s.toImage().pixel(30, 19), 0xFFFF0000u);
}

TEST(RasterSurface, DrawCopiesClipped) {
    RasterSurface source(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            source.setBrushColour(static_cast<Colour>(0x010000 * (y + 1) + x + 1));
            source.fillRect(x, y, x + 1, y + 1);
        }
    struct Case {
        int x, y;
    } cases[] = {{0, 0}, {-1, 8}, {8, -2}, {-4, 0}, {10, 10}, {3, 4}};
    for (const Case& c : cases) {
        RasterSurface target(10, 10);
        target.draw(c.x, c.y, source);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 3;
                EXPECT_EQ(target.pixel(x, y), inside ? source.pixel(x - c.x, y - c.y) : 0u)
                    << "draw at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
    }
    // Onto itself, lower down: every row arrives as it was before the copy.
    RasterSurface self(4, 6);
    self.draw(0, 0, source);
    self.draw(0, 1, self);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(self.pixel(2, y + 1), source.pixel(2, y));
}

// Text of the file drawn on a picture stays on its line: a control character draws as a space,
// and a plain text draws as it always did.
TEST(RasterSurface, TextWithControlCharactersDrawsOnOneLine) {
    const auto drawn = [](const std::string& text) {
        RasterSurface surface(200, 60);
        surface.setBrushColour(Colour::White);
        surface.fillRect(0, 0, 200, 60);
        surface.setFontColour(Colour::Black);
        surface.textOut(4, 4, text);
        return surface.image().copy();  // the surface's own image wraps its pixels
    };
    const struct {
        const char* withControls;
        const char* asDrawn;
    } cases[] = {{"V1\nAVR", "V1 AVR"}, {"II\tx", "II x"}, {"I\r\x7f", "I  "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asDrawn);
        EXPECT_EQ(drawn(c.withControls), drawn(c.asDrawn));
        EXPECT_NE(drawn(c.withControls), drawn(""));
    }
}

}  // namespace
}  // namespace velundia
