#include "view/RasterSurface.h"
#include "recording/OneLineText.h"

#include "view/DeviceLine.h"
#include "view/QtColour.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <optional>
#include <climits>
#include <cstring>
#include <thread>

namespace velundia {

namespace {

// Exact far-off clipping needs products of two 33-bit magnitudes.
__extension__ typedef __int128 Wide;

// 96 dpi, so a font of 10 points is about 13 pixels high.
constexpr int DotsPerMeter = 3780;

// Buffer pixels are 0xFFRRGGBB; the canvas speaks 0x00BBGGRR.
inline uint32_t toPixel(Colour c) { return toQRgb(c); }
inline Colour fromPixel(uint32_t p) { return fromQRgb(p); }

inline int64_t absolute(int64_t v) { return v < 0 ? -v : v; }
// Ceiling of a / b for a >= 0, b > 0.
inline Wide ceilDiv(Wide a, Wide b) { return (a + b - 1) / b; }

QImage wrap(uint32_t* pixels, int stride, int width, int height, int scale) {
    if (width == 0 || height == 0) return QImage();
    QImage image(reinterpret_cast<uchar*>(pixels), width, height, stride * 4, QImage::Format_RGB32);
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
    // Text and everything Qt draws from or onto it then speak logical pixels.
    image.setDevicePixelRatio(scale);
    return image;
}

}  // namespace

RasterSurface::RasterSurface(int width, int height, int scale)
    : width_(std::max(0, width) * std::max(1, scale)),
      height_(std::max(0, height) * std::max(1, scale)),
      scale_(std::max(1, scale)),
      logicalWidth_(std::max(0, width)),
      logicalHeight_(std::max(0, height)),
      storage_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0xFF000000u),
      pixels_(storage_.data()),
      stride_(width_),
      image_(wrap(pixels_, stride_, width_, height_, scale_)) {}

RasterSurface::RasterSurface(uint32_t* pixels, int stride, int width, int height, int scale)
    : width_(std::max(0, width) * std::max(1, scale)),
      height_(std::max(0, height) * std::max(1, scale)),
      scale_(std::max(1, scale)),
      logicalWidth_(std::max(0, width)),
      logicalHeight_(std::max(0, height)),
      pixels_(pixels),
      stride_(stride),
      image_(wrap(pixels_, stride_, width_, height_, scale_)) {}

QImage& RasterSurface::paintTarget() {
    if (!image_.isNull() && (!image_.isDetached() || image_.constBits() != reinterpret_cast<const uchar*>(pixels_)))
        image_ = wrap(pixels_, stride_, width_, height_, scale_);
    return image_;
}

Colour RasterSurface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= logicalWidth_ || y >= logicalHeight_) return Colour::Black;
    return devicePixel(x * scale_, y * scale_);
}

Colour RasterSurface::devicePixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Colour::Black;
    return fromPixel(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(x)]);
}

namespace {

// Pixel i of a segment (0 <= i < major length) lies at minor offset
// t(i) = floor((2 i dminor + dmajor) / (2 dmajor)): the nearest row, halves away from the start.
// Both the direct and the clipped walk step this numerator, so they set the same pixels.
// The caller has made sure both ends lie on the surface; every pixel between them does too.
inline void segmentOnSurface(uint32_t* pixels, std::ptrdiff_t stride, int x0, int y0, int x1, int y1,
                             uint32_t pixel) {
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int adx = dx < 0 ? -dx : dx;
    const int ady = dy < 0 ? -dy : dy;
    const std::ptrdiff_t stepY = dy < 0 ? -stride : stride;
    uint32_t* p = pixels + y0 * stride + x0;
    if (adx == 0) {
        for (int i = 0; i < ady; ++i, p += stepY) *p = pixel;
        return;
    }
    const std::ptrdiff_t stepX = dx < 0 ? -1 : 1;
    if (ady == 0) {
        for (int i = 0; i < adx; ++i, p += stepX) *p = pixel;
        return;
    }
    int majorLength = adx, minorLength = ady;
    std::ptrdiff_t majorStep = stepX, minorStep = stepY;
    if (ady > adx) {
        std::swap(majorLength, minorLength);
        std::swap(majorStep, minorStep);
    }
    const int twiceMajor = 2 * majorLength;
    const int twiceMinor = 2 * minorLength;
    int remainder = majorLength;
    for (int i = 0; i < majorLength; ++i) {
        *p = pixel;
        p += majorStep;
        remainder += twiceMinor;
        if (remainder >= twiceMajor) {
            remainder -= twiceMajor;
            p += minorStep;
        }
    }
}

// Calls plot(x, y) for every pixel of the segment from (x0, y0) up to, not including, (x1, y1)
// that lies in [0, width) x [0, height), in the order of the walk. Only those pixels are
// visited: the walk enters at the first of them, its error term computed directly, so a
// segment with ends near +-2^31 costs no more than its visible part.
template <class Plot>
void walkVisible(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t width, int64_t height, Plot&& plot) {
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const bool xMajor = absolute(dx) >= absolute(dy);
    const int64_t major0 = xMajor ? x0 : y0;
    const int64_t minor0 = xMajor ? y0 : x0;
    const int64_t majorDelta = xMajor ? dx : dy;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int64_t majorLength = absolute(majorDelta);
    const int64_t minorLength = absolute(minorDelta);
    const int64_t majorLimit = xMajor ? width : height;
    const int64_t minorLimit = xMajor ? height : width;
    if (majorLength == 0 || majorLimit <= 0 || minorLimit <= 0) return;

    // Steps i whose major coordinate lies on the surface.
    int64_t first = majorDelta > 0 ? -major0 : major0 - (majorLimit - 1);
    int64_t last = majorDelta > 0 ? majorLimit - 1 - major0 : major0;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, majorLength - 1);
    // Minor offsets t that lie on the surface; t(i) grows with i, so they form one run of steps.
    const int64_t tLow = minorDelta >= 0 ? -minor0 : minor0 - (minorLimit - 1);
    const int64_t tHigh = minorDelta >= 0 ? minorLimit - 1 - minor0 : minor0;
    if (tHigh < 0) return;
    if (minorLength == 0) {
        if (tLow > 0) return;
    } else {
        const Wide twiceMinor = Wide(2) * minorLength;
        if (tLow > 0) first = std::max<int64_t>(first, int64_t(ceilDiv((Wide(2) * tLow - 1) * majorLength, twiceMinor)));
        const Wide beyond = ceilDiv((Wide(2) * tHigh + 1) * majorLength, twiceMinor) - 1;
        if (beyond < Wide(last)) last = int64_t(beyond);
    }
    if (first > last) return;

    const Wide numerator = Wide(2) * first * minorLength + majorLength;
    int64_t t = int64_t(numerator / (Wide(2) * majorLength));
    int64_t remainder = int64_t(numerator % (Wide(2) * majorLength));
    const int64_t majorSign = majorDelta > 0 ? 1 : -1;
    const int64_t minorSign = minorDelta >= 0 ? 1 : -1;
    const int64_t twiceMajor = 2 * majorLength;
    const int64_t twiceMinor = 2 * minorLength;
    int64_t major = major0 + majorSign * first;
    int64_t minor = minor0 + minorSign * t;
    for (int64_t i = first; i <= last; ++i) {
        if (xMajor)
            plot(static_cast<int>(major), static_cast<int>(minor));
        else
            plot(static_cast<int>(minor), static_cast<int>(major));
        major += majorSign;
        remainder += twiceMinor;
        if (remainder >= twiceMajor) {
            remainder -= twiceMajor;
            minor += minorSign;
        }
    }
}

// Whether the one-pixel segment from a to b steps at most one column and has more rows than
// columns: its pixels are one or two vertical runs.
inline bool steepStep(const Point& a, const Point& b) {
    const int64_t dx = absolute(int64_t(b.x) - a.x), dy = absolute(int64_t(b.y) - a.y);
    return dx <= 1 && dy > dx;
}

// One-pixel polylines in one colour, each drawn `rows` times, every further time a row lower
// (the square brush), as far as they fall in columns [left, right) of a surface `height` rows
// high: the whole surface, or one band of it.
//
// A trace at several samples per pixel crosses each column many times. A segment of at most
// one column's step sets vertical runs only: pixel i (0 <= i < L, L the row count) lies in row
// a.y +- i and, for a step of one column, in the second column from i = ceil(L / 2) on (the
// nearest column, halves away from the start); a shallower step of one column sets just its
// start. The runs of one column that touch are merged and filled once, so a column costs its
// pixels instead of its pixels times its segments, and the lower copies of a run are the run
// lengthened downwards. Every other segment is walked, each copy in turn. One colour, so the
// order of the pixels does not matter.
class ThinLines {
public:
    ThinLines(uint32_t* pixels, std::ptrdiff_t stride, int left, int right, int height, int rows, uint32_t pixel)
        : pixels_(pixels), stride_(stride), left_(left), right_(right), height_(height), rows_(rows), pixel_(pixel) {}
    ThinLines(const ThinLines&) = delete;
    ThinLines& operator=(const ThinLines&) = delete;
    ~ThinLines() { flush(); }

    // Runs are left out in the columns x where hidden[x - left] > line: a later line covers them.
    void hideWhereLater(const int* hidden, int line) {
        hidden_ = hidden;
        line_ = line;
    }

    void draw(const Point* points, std::size_t count) {
        if (count < 2) return;
        // The last points in one column end the polyline: no segment leaves the last of them,
        // so they go segment by segment. Before them every column is one run, filled once.
        std::size_t last = count - 1;
        while (last > 0 && points[last - 1].x == points[count - 1].x) --last;
        int x = points[0].x;
        int64_t low = points[0].y, high = low;
        for (std::size_t k = 1; k <= last; ++k) {
            const Point to = points[k];
            if (to.x == x) {
                // Points in one column: the segments between them, with the first pixel of the
                // segment that leaves the last of them, set the rows from the lowest to the highest.
                low = std::min<int64_t>(low, to.y);
                high = std::max<int64_t>(high, to.y);
                continue;
            }
            // The next point's own row is the first pixel of what leaves it, except at the end,
            // where the rows reaching it stop short of it.
            const int64_t end = k == last ? 1 : 0;
            const int64_t from = points[k - 1].y, dy = int64_t(to.y) - from;
            if (to.x - int64_t(x) != 1 && to.x - int64_t(x) != -1) {
                fill(x, low, high);
                walk(points[k - 1], to);
                low = to.y + end;
                high = to.y;
            } else {
                // A step of one column: rows from..from +- (split - 1) in this column, the rest up
                // to the next point in the next one.
                const int64_t split = (absolute(dy) + 1) / 2;
                if (dy > 0) {
                    fill(x, low, std::max(high, from + split - 1));
                    low = from + split;
                    high = to.y - end;
                } else {
                    fill(x, std::min(low, from - (split - 1)), high);
                    low = to.y + end;
                    high = from - split;
                }
            }
            x = to.x;
        }
        if (last > 0 && low <= high) run(x, low, high);
        for (std::size_t k = last + 1; k < count; ++k) segment(points[k - 1], points[k]);
    }

    void flush() {
        if (!pending_) return;
        pending_ = false;
        fill(x_, top_, bottom_);
    }

private:
    // Rows top..bottom of column x, and their lower copies.
    void fill(int x, int64_t top, int64_t bottom) {
        if (x < left_ || x >= right_ || (hidden_ && hidden_[x - left_] > line_)) return;
        top = std::max<int64_t>(top, 0);
        bottom = std::min<int64_t>(bottom + rows_ - 1, height_ - 1);
        uint32_t* p = pixels_ + std::ptrdiff_t(top) * stride_ + x;
        for (int64_t y = top; y <= bottom; ++y, p += stride_) *p = pixel_;
    }

    void segment(const Point& a, const Point& b) {
        const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
        if (dx == 0) {
            if (dy > 0) run(a.x, a.y, b.y - int64_t(1));
            if (dy < 0) run(a.x, b.y + int64_t(1), a.y);
        } else if (dx != 1 && dx != -1) {
            walk(a, b);
        } else if (dy >= -1 && dy <= 1) {
            run(a.x, a.y, a.y);
        } else {
            const int64_t split = (absolute(dy) + 1) / 2;
            if (dy > 0) {
                run(a.x, a.y, a.y + split - 1);
                run(b.x, a.y + split, b.y - int64_t(1));
            } else {
                run(a.x, a.y - (split - 1), a.y);
                run(b.x, b.y + int64_t(1), a.y - split);
            }
        }
    }

    // Rows top..bottom of column x; merged with the pending run when they touch it.
    void run(int x, int64_t top, int64_t bottom) {
        if (pending_ && x == x_ && top <= bottom_ + 1 && bottom + 1 >= top_) {
            top_ = std::min(top_, top);
            bottom_ = std::max(bottom_, bottom);
            return;
        }
        flush();
        pending_ = true;
        x_ = x;
        top_ = top;
        bottom_ = bottom;
    }

    void walk(const Point& a, const Point& b) {
        const int64_t x0 = a.x, x1 = b.x;
        if (std::max(x0, x1) < left_ || std::min(x0, x1) >= right_) return;
        const bool inColumns = std::min(x0, x1) >= left_ && std::max(x0, x1) < right_;
        for (int r = 0; r < rows_; ++r) {
            const int64_t y0 = int64_t(a.y) + r, y1 = int64_t(b.y) + r;
            if (inColumns && std::min(y0, y1) >= 0 && std::max(y0, y1) < height_) {
                segmentOnSurface(pixels_, stride_, a.x, int(y0), b.x, int(y1), pixel_);
            } else {
                // The walk depends on the deltas only, so moving the origin to the band's edge changes no pixel.
                uint32_t* origin = pixels_ + left_;
                const std::ptrdiff_t stride = stride_;
                const uint32_t pixel = pixel_;
                walkVisible(x0 - left_, y0, x1 - left_, y1, right_ - left_, height_,
                            [&](int x, int y) { origin[y * stride + x] = pixel; });
            }
        }
    }

    uint32_t* pixels_;
    std::ptrdiff_t stride_;
    int left_, right_, height_, rows_;
    uint32_t pixel_;
    const int* hidden_ = nullptr;
    int line_ = 0;
    bool pending_ = false;
    int x_ = 0;
    int64_t top_ = 0, bottom_ = 0;
};

// Rows covered per column, each column's touching runs merged and filled once when a run that
// does not touch them comes, or at the end: a wide pen along a trace that crosses the box at
// every sample sets each pixel of a column once instead of once per stamp. One colour, so the
// order of filling does not matter.
class ColumnCover {
public:
    ColumnCover(uint32_t* pixels, std::ptrdiff_t stride, int width, int height, uint32_t pixel)
        : pixels_(pixels), stride_(stride), width_(width), height_(height), pixel_(pixel), top_(std::size_t(width), 0),
          bottom_(std::size_t(width), -1) {}
    ColumnCover(const ColumnCover&) = delete;
    ColumnCover& operator=(const ColumnCover&) = delete;
    ~ColumnCover() {
        for (int x = 0; x < width_; ++x) fill(x);
    }

    // Rows top..bottom of column x, both inclusive, clipped to the surface.
    void add(int64_t x, int64_t top, int64_t bottom) {
        if (x < 0 || x >= width_) return;
        top = std::max<int64_t>(top, 0);
        bottom = std::min<int64_t>(bottom, height_ - 1);
        if (top > bottom) return;
        const auto c = std::size_t(x);
        if (bottom_[c] >= top_[c] && top <= bottom_[c] + 1 && bottom + 1 >= top_[c]) {
            top_[c] = std::min<int>(top_[c], int(top));
            bottom_[c] = std::max<int>(bottom_[c], int(bottom));
            return;
        }
        fill(int(x));
        top_[c] = int(top);
        bottom_[c] = int(bottom);
    }

private:
    void fill(int x) {
        const auto c = std::size_t(x);
        uint32_t* p = pixels_ + std::ptrdiff_t(top_[c]) * stride_ + x;
        for (int y = top_[c]; y <= bottom_[c]; ++y, p += stride_) *p = pixel_;
        bottom_[c] = top_[c] - 1;
    }

    uint32_t* pixels_;
    std::ptrdiff_t stride_;
    int width_, height_;
    uint32_t pixel_;
    std::vector<int> top_, bottom_;  // pending rows per column; empty while bottom < top
};

// The round pen of a width as row spans around its centre pixel. Odd widths centre on the
// pixel, even widths on its top-left corner, so they take the extra row above and column left.
struct PenShape {
    int reach = 0;  // farthest offset in any direction
    int top = 0;    // row offset of spans[0]
    struct Span {
        int left, right;  // column offsets, inclusive
    };
    std::vector<Span> spans;

    explicit PenShape(int width) {
        const int low = -(width / 2);
        const int high = (width - 1) / 2;
        const double shift = width % 2 ? 0.0 : 0.5;
        const double radius2 = width * width / 4.0;
        reach = -low;
        top = low;
        for (int dy = low; dy <= high; ++dy) {
            int left = 0, right = -1;
            for (int dx = low; dx <= high; ++dx) {
                const double ex = dx + shift, ey = dy + shift;
                if (ex * ex + ey * ey <= radius2) {
                    if (right < left) left = dx;
                    right = dx;
                }
            }
            spans.push_back({left, right});
        }
    }
};

}  // namespace

// The pen's shape set at every pixel of the one-pixel line through the points, both ends
// included: a round-capped, round-joined stroke.
void RasterSurface::wideStroke(const Point* points, std::size_t count) {
    if (count < 2 || width_ == 0 || height_ == 0) return;
    const PenShape pen(penWidth());
    const uint32_t pixel = toPixel(penColour());
    uint32_t* pixels = pixels_;
    const std::ptrdiff_t stride = stride_;
    const int width = width_, height = height_;
    auto fill = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {  // inclusive bounds
        // Clipped in 64 bits: a pen row next to a point at +-2^31 lies beyond int.
        const int64_t l = std::max<int64_t>(left, 0), r = std::min<int64_t>(right, width - 1);
        const int64_t t = std::max<int64_t>(top, 0), b = std::min<int64_t>(bottom, height - 1);
        if (l > r || t > b) return;
        for (std::ptrdiff_t y = t; y <= b; ++y)
            std::fill(pixels + y * stride + l, pixels + y * stride + r + 1, pixel);
    };
    auto stamp = [&](int64_t x, int64_t y) {
        for (std::size_t r = 0; r < pen.spans.size(); ++r) {
            const int64_t row = y + pen.top + int64_t(r);
            fill(x + pen.spans[r].left, row, x + pen.spans[r].right, row);
        }
    };
    // Pen column c (low..high) covers pen rows first[c - low]..last[c - low].
    const int low = -(penWidth() / 2);
    std::vector<int> first(pen.spans.size() + 1, 0), last(pen.spans.size() + 1, -1);
    for (std::size_t r = 0; r < pen.spans.size(); ++r)
        for (int c = pen.spans[r].left; c <= pen.spans[r].right; ++c) {
            const auto k = std::size_t(c - low);
            if (last[k] < first[k]) first[k] = pen.top + int(r);
            last[k] = pen.top + int(r);
        }
    ColumnCover cover(pixels, stride, width, height, pixel);
    // The pen set at every pixel of a vertical run of the line, rows top..bottom of column x.
    auto stampRun = [&](int64_t x, int64_t top, int64_t bottom) {
        for (std::size_t k = 0; k < first.size(); ++k)
            if (first[k] <= last[k]) cover.add(x + low + int64_t(k), top + first[k], bottom + last[k]);
    };
    const int reach = pen.reach;
    for (std::size_t i = 1; i < count; ++i) {
        const Point a = points[i - 1], b = points[i];
        if (steepStep(a, b)) {
            // A steep step of at most one column: its pixels are one or two vertical runs (the
            // second from row ceil(L / 2) on), the start included, the end left to what follows.
            const int64_t length = absolute(int64_t(b.y) - a.y), sign = b.y > a.y ? 1 : -1;
            const int64_t split = a.x == b.x ? length : (length + 1) / 2;
            auto run = [&](int64_t x, int64_t from, int64_t to) {  // steps [from, to)
                const int64_t p = a.y + sign * from, q = a.y + sign * (to - 1);
                stampRun(x, std::min(p, q), std::max(p, q));
            };
            run(a.x, 0, split);
            if (split < length) run(b.x, split, length);
            continue;
        }
        stamp(a.x, a.y);
        if (a.x == b.x || a.y == b.y) {
            // A straight run: every column (or row) between the two end shapes is the pen's full width.
            const int64_t before = -(penWidth() / 2), after = (penWidth() - 1) / 2;
            if (a.x == b.x)
                fill(a.x + before, std::min(a.y, b.y), a.x + after, std::max(a.y, b.y));
            else
                fill(std::min(a.x, b.x), a.y + before, std::max(a.x, b.x), a.y + after);
            continue;
        }
        walkVisible(int64_t(a.x) + reach, int64_t(a.y) + reach, int64_t(b.x) + reach, int64_t(b.y) + reach,
                    int64_t(width) + 2 * reach, int64_t(height) + 2 * reach,
                    [&](int x, int y) { stamp(x - reach, y - reach); });
    }
    stamp(points[count - 1].x, points[count - 1].y);
}

void RasterSurface::lineTo(int x, int y) {
    const Point segmentPoints[2] = {current_, {x, y}};
    polyline(segmentPoints, 2);
}

void RasterSurface::polyline(const Point* points, std::size_t count) {
    if (count == 0) return;
    if (penStyle() != PenStyle::Clear) {
        if (scale_ == 1 && penWidth() <= 1)
            thinPolyline(points, count, 1);
        else if (scale_ == 1)
            wideStroke(points, count);
        else if (penWidth() > 1)
            scaledWideStroke(points, count);
        else
            scaledPolyline(points, count, toPixel(penColour()));
    }
    current_ = points[count - 1];
}

void RasterSurface::squarePolyline(const Point* points, std::size_t count, int rows) {
    if (count == 0 || rows < 1 || penStyle() == PenStyle::Clear || scale_ > 1 || penWidth() > 1) {
        Canvas::squarePolyline(points, count, rows);
        return;
    }
    thinPolyline(points, count, rows);
    current_ = {points[count - 1].x, int(int64_t(points[count - 1].y) + rows - 1)};
}

void RasterSurface::thinPolyline(const Point* points, std::size_t count, int rows) {
    ThinLines(pixels_, stride_, 0, width_, height_, rows, toPixel(penColour())).draw(points, count);
}

void RasterSurface::fillRect(int left, int top, int right, int bottom) {
    left = std::max(left, 0) * scale_;
    top = std::max(top, 0) * scale_;
    right = std::min(right, logicalWidth_) * scale_;
    bottom = std::min(bottom, logicalHeight_) * scale_;
    if (left >= right || top >= bottom) return;
    fillSpan(left, right, top, bottom, toPixel(brushColour()));
}

void RasterSurface::shadeBackground(int left, int top, int right, int bottom, Colour background, Colour shade) {
    left = std::max(left, 0) * scale_;
    top = std::max(top, 0) * scale_;
    right = std::min(right, logicalWidth_) * scale_;
    bottom = std::min(bottom, logicalHeight_) * scale_;
    const uint32_t from = toPixel(background), to = toPixel(shade);
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * stride_;
        for (int x = left; x < right; ++x)
            if (row[x] == from) row[x] = to;
    }
}

void RasterSurface::fillSpan(int left, int right, int top, int bottom, uint32_t pixel) {
    // One row is filled pixel by pixel and copied into the others: the copy moves whole cache
    // lines, which the per-pixel loop of a 1920 x 1080 background does not.
    const std::size_t span = static_cast<std::size_t>(right - left);
    uint32_t* first = pixels_ + static_cast<std::ptrdiff_t>(top) * stride_ + left;
    std::fill(first, first + span, pixel);
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_ + left, first, span * sizeof(uint32_t));
}

namespace {
// The font of a text, made once per name, size and weight: the measurements' numbers are drawn
// at every scroll step. Per thread, and never destroyed, so that no font outlives the application.
const QFont& textFont(const std::string& name, int points, bool bold) {
    struct Made {
        std::string name;
        int points;
        bool bold;
        QFont font;
    };
    thread_local auto* made = new std::vector<Made>;
    for (const Made& m : *made)
        if (m.points == points && m.bold == bold && m.name == name) return m.font;
    QFont font(QString::fromStdString(name));
    font.setPointSize(std::max(1, points));
    font.setBold(bold);
    // A raster device's text: the font colour and the box colour, no blended edges.
    font.setStyleStrategy(QFont::NoAntialias);
    made->push_back({name, points, bold, font});
    return made->back().font;
}
}  // namespace

int RasterSurface::textWidth(const std::string& text) const {
    return QFontMetrics(textFont(fontName(), fontSize(), fontBold()), &image_)
        .horizontalAdvance(QString::fromStdString(oneLineText(text)));
}

int RasterSurface::lineHeight() const {
    return QFontMetrics(textFont(fontName(), fontSize(), fontBold()), &image_).height();
}

void RasterSurface::textOut(int x, int y, const std::string& text) {
    if (image_.isNull() || text.empty()) return;
    QImage& target = paintTarget();
    QPainter painter(&target);
    painter.setFont(textFont(fontName(), fontSize(), fontBold()));
    const QString s = QString::fromStdString(oneLineUtf8(text));
    const QFontMetrics metrics = painter.fontMetrics();
    if (brushStyle() == BrushStyle::Solid)
        painter.fillRect(x, y, metrics.horizontalAdvance(s), metrics.height(), toQColor(brushColour()));
    painter.setPen(toQColor(fontColour()));
    painter.drawText(x, y + metrics.ascent(), s);
}

void RasterSurface::draw(int logicalX, int logicalY, const RasterSurface& source) {
    if (&source == this && logicalX == 0 && logicalY == 0) return;  // a surface onto itself at its origin is itself
    if (source.scale_ != scale_) {
        drawRescaled(logicalX, logicalY, source);
        return;
    }
    // In device pixels from here on.
    const int64_t x = int64_t(logicalX) * scale_, y = int64_t(logicalY) * scale_;
    const int left = static_cast<int>(std::clamp<int64_t>(x, 0, width_));
    const int top = static_cast<int>(std::clamp<int64_t>(y, 0, height_));
    const int right = static_cast<int>(std::min<int64_t>(x + source.width_, width_));
    const int bottom = static_cast<int>(std::min<int64_t>(y + source.height_, height_));
    if (left >= right || top >= bottom) return;
    const std::size_t rowBytes = static_cast<std::size_t>(right - left) * sizeof(uint32_t);
    // A surface copied onto itself further down is copied bottom-up, so no row is read after it was written.
    const bool upwards = &source == this && y > 0;
    for (int n = 0; n < bottom - top; ++n) {
        const int row = upwards ? bottom - 1 - n : top + n;
        const uint32_t* from = source.pixels_ + static_cast<std::ptrdiff_t>(row - y) * source.stride_ + (left - x);
        uint32_t* to = pixels_ + static_cast<std::ptrdiff_t>(row) * stride_ + left;
        std::memmove(to, from, rowBytes);
    }
}

// --- Surfaces of more than one device pixel per logical pixel ---

namespace {

// segmentOnSurface of a DeviceLine: each pixel of the walk widened to `thickness` pixels towards
// +minor. The caller has made sure every widened pixel lies on the surface.
inline void thickSegmentOnSurface(uint32_t* pixels, std::ptrdiff_t stride, const DeviceLine& line, uint32_t pixel) {
    const int64_t dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    const int64_t majorLength = line.xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    const int64_t minorLength = line.xMajor ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx);
    const std::ptrdiff_t stepX = dx < 0 ? -1 : 1;
    const std::ptrdiff_t stepY = dy < 0 ? -stride : stride;
    const std::ptrdiff_t majorStep = line.xMajor ? stepX : stepY;
    const std::ptrdiff_t minorStep = line.xMajor ? stepY : stepX;
    const std::ptrdiff_t across = line.xMajor ? stride : 1;  // the widening, always towards +minor
    const int thickness = line.thickness;
    uint32_t* p = pixels + line.y0 * stride + line.x0;
    const int64_t twiceMajor = 2 * majorLength;
    const int64_t twiceMinor = 2 * minorLength;
    int64_t remainder = majorLength;
    for (int64_t i = 0; i < majorLength; ++i) {
        for (int k = 0; k < thickness; ++k) p[k * across] = pixel;
        p += majorStep;
        remainder += twiceMinor;
        if (remainder >= twiceMajor) {
            remainder -= twiceMajor;
            p += minorStep;
        }
    }
}

// The device pixels of a one-pixel line along a row or a column of logical pixels: the scale-1
// pixels from a up to, but not including, b as blocks of scale x scale device pixels, which is
// one rectangle [left, right) x [top, bottom) (empty for a == b). None for any other line.
struct DeviceRun {
    int64_t left, top, right, bottom;
};
inline std::optional<DeviceRun> straightRun(Point a, Point b, int64_t scale) {
    if (a.x == b.x) {  // down or up a column, a == b included
        const int64_t top = a.y <= b.y ? scale * a.y : scale * b.y + scale;
        const int64_t bottom = a.y <= b.y ? scale * b.y : scale * a.y + scale;
        return DeviceRun{scale * a.x, top, scale * a.x + scale, bottom};
    }
    if (a.y != b.y) return std::nullopt;
    const int64_t left = a.x < b.x ? scale * a.x : scale * b.x + scale;
    const int64_t right = a.x < b.x ? scale * b.x : scale * a.x + scale;
    return DeviceRun{left, scale * a.y, right, scale * a.y + scale};
}

// A logical coordinate as a device one, held where the product still fits an int; only points
// millions of pixels off the surface are moved, and their lines barely change direction.
inline int deviceCoordinate(int logical, int scale, int offset) {
    const int64_t limit = INT_MAX / 4;
    return static_cast<int>(std::clamp<int64_t>(int64_t(logical) * scale + offset, -limit, limit));
}

}  // namespace

void RasterSurface::fillRun(Point a, Point b, uint32_t pixel) {
    const std::optional<DeviceRun> run = straightRun(a, b, scale_);
    const int64_t left = std::max<int64_t>(run->left, 0), right = std::min<int64_t>(run->right, width_);
    const int64_t top = std::max<int64_t>(run->top, 0), bottom = std::min<int64_t>(run->bottom, height_);
    if (left >= right || top >= bottom) return;
    if (right - left >= 64) {
        fillSpan(int(left), int(right), int(top), int(bottom), pixel);
        return;
    }
    // A column a few pixels wide: row by row, without a copy per row.
    for (int64_t y = top; y < bottom; ++y) std::fill(pixels_ + y * stride_ + left, pixels_ + y * stride_ + right, pixel);
}

void RasterSurface::columnLines(const int* columns, std::size_t count, int top, int bottom) {
    if (count == 0) return;
    if (penWidth() > 1) {
        Canvas::columnLines(columns, count, top, bottom);
        return;
    }
    current_ = {columns[count - 1], bottom};
    if (penStyle() == PenStyle::Clear) return;
    // Each line's device pixels are the rectangle of a run along a column (also at scale 1), all
    // over the same device rows.
    const DeviceRun rows = *straightRun({0, top}, {0, bottom}, scale_);
    const int64_t first = std::max<int64_t>(rows.top, 0), end = std::min<int64_t>(rows.bottom, height_);
    std::vector<std::pair<int64_t, int64_t>> spans;  // device columns [left, right) on the surface
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t left = std::max<int64_t>(int64_t(columns[i]) * scale_, 0);
        const int64_t right = std::min<int64_t>((int64_t(columns[i]) + 1) * scale_, width_);
        if (left < right) spans.emplace_back(left, right);
    }
    const uint32_t pixel = toPixel(penColour());
    for (int64_t y = first; y < end; ++y) {
        uint32_t* row = pixels_ + y * stride_;
        for (const auto& [left, right] : spans) std::fill(row + left, row + right, pixel);
    }
}

void RasterSurface::scaledSegment(Point a, Point b, uint32_t pixel) {
    // Along a row or a column the device pixels are one rectangle: filled as such, not walked.
    if (a.x == b.x || a.y == b.y) {
        fillRun(a, b, pixel);
        return;
    }
    const DeviceLine line = deviceLine(a, b, scale_);
    uint32_t* pixels = pixels_;
    const std::ptrdiff_t stride = stride_;
    const int width = width_, height = height_, thickness = line.thickness;
    // Walked shifted by the widening, so that a pixel whose widening reaches onto the surface is visited too.
    const int64_t reach = thickness - 1;
    walkVisible(line.x0 + reach, line.y0 + reach, line.x1 + reach, line.y1 + reach, int64_t(width) + reach,
                int64_t(height) + reach, [&](int shiftedX, int shiftedY) {
                    const int x = shiftedX - int(reach), y = shiftedY - int(reach);
                    if (line.xMajor) {
                        if (x < 0 || x >= width) return;
                        for (int k = std::max(y, 0); k < std::min(y + thickness, height); ++k) pixels[k * stride + x] = pixel;
                    } else {
                        if (y < 0 || y >= height) return;
                        for (int k = std::max(x, 0); k < std::min(x + thickness, width); ++k) pixels[y * stride + k] = pixel;
                    }
                });
}

void RasterSurface::scaledPolyline(const Point* points, std::size_t count, uint32_t pixel) {
    // A sloped segment with both ends on the surface is walked unclipped: a band's leads reach
    // past its edges only at their first and last segments. The others are runs or clipped.
    const auto onSurface = [&](Point p) { return p.x >= 0 && p.y >= 0 && p.x < logicalWidth_ && p.y < logicalHeight_; };
    for (std::size_t i = 1; i < count; ++i) {
        const Point a = points[i - 1], b = points[i];
        if (a.x != b.x && a.y != b.y && onSurface(a) && onSurface(b))
            thickSegmentOnSurface(pixels_, stride_, deviceLine(a, b, scale_), pixel);
        else
            scaledSegment(a, b, pixel);
    }
}

// The pen scale times as wide, centred on the middle of each logical pixel: at scale 2 the corner
// between its four device pixels, where a pen of even width centres.
void RasterSurface::scaledWideStroke(const Point* points, std::size_t count) {
    std::vector<Point> device(count);
    const int centre = scale_ / 2;
    for (std::size_t i = 0; i < count; ++i)
        device[i] = {deviceCoordinate(points[i].x, scale_, centre), deviceCoordinate(points[i].y, scale_, centre)};
    const int logicalWidth = penWidth();
    setPenWidth(logicalWidth * scale_);
    wideStroke(device.data(), count);
    setPenWidth(logicalWidth);
}

void RasterSurface::drawRescaled(int x, int y, const RasterSurface& source) {
    const int64_t ts = scale_, ss = source.scale_;
    const int64_t originX = int64_t(x) * ts, originY = int64_t(y) * ts;  // the source's corner in device pixels
    const int64_t left = std::max<int64_t>(originX, 0), top = std::max<int64_t>(originY, 0);
    const int64_t right = std::min<int64_t>(originX + int64_t(source.logicalWidth_) * ts, width_);
    const int64_t bottom = std::min<int64_t>(originY + int64_t(source.logicalHeight_) * ts, height_);
    const uint32_t* from = source.pixels_;  // never this surface: that has this scale
    for (int64_t row = top; row < bottom; ++row) {
        const int64_t sourceRow = (row - originY) * ss / ts;
        for (int64_t column = left; column < right; ++column)
            pixels_[std::size_t(row * stride_ + column)] = from[std::size_t(sourceRow * source.stride_ + (column - originX) * ss / ts)];
    }
}

// --- Columns drawn on by threads of their own ---

RasterSurface RasterSurface::band(int left, int right) {
    return RasterSurface(pixels_ + std::ptrdiff_t(left) * scale_, stride_, right - left, logicalHeight_, scale_);
}

bool RasterSurface::bandsPay(int64_t devicePixels) {
    // Only the largest pictures: below them a second thread costs about what it saves.
    constexpr int64_t BandedArea = 3000000;
    return devicePixels >= BandedArea && std::thread::hardware_concurrency() >= 2;
}

RasterSurface::Columns::Columns(RasterSurface& surface, int left, int right)
    : surface_(surface), left_(std::clamp(left, 0, surface.width_)), right_(std::clamp(right, left_, surface.width_)) {}

void RasterSurface::Columns::fillRows(int top, int bottom, Colour colour) {
    top = std::max(top, 0);
    bottom = std::min(bottom, surface_.height_);
    if (top >= bottom || left_ >= right_) return;
    surface_.fillSpan(left_, right_, top, bottom, toPixel(colour));
}

void RasterSurface::Columns::squarePolyline(const Point* points, std::size_t count, int rows, Colour colour,
                                            const int* hidden, int line) {
    ThinLines lines(surface_.pixels_, surface_.stride_, left_, right_, surface_.height_, rows, toPixel(colour));
    if (hidden) lines.hideWhereLater(hidden, line);
    lines.draw(points, count);
}

}  // namespace velundia
