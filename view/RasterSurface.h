#pragma once

#include "view/Canvas.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace velundia {

// An off-screen bitmap of 32-bit pixels. Lines are written straight into the buffer: one-pixel
// lines as Bresenham lines (exact for horizontal and vertical runs), wide ones as the round pen
// set along such a line. Text goes through QPainter on the same pixels. image() shares the
// buffer as a QImage (RGB32).
//
// A surface for a screen of device pixel ratio `scale` holds scale x scale device pixels per
// logical pixel; everything it is asked to draw is in logical pixels and is drawn at device
// resolution with the same arithmetic (view/DeviceLine.h says how a one-pixel line maps).
class RasterSurface final : public Canvas {
public:
    RasterSurface(int width, int height, int scale = 1);
    // A surface over pixels it does not own (0xFFRRGGBB rows `stride` pixels apart, at least
    // width x height x scale^2 device pixels), e.g. a window's own backing store while it paints.
    RasterSurface(uint32_t* pixels, int stride, int width, int height, int scale);
    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    int width() const override { return logicalWidth_; }
    int height() const override { return logicalHeight_; }
    // Device pixels per logical pixel along each axis.
    int scale() const { return scale_; }

    void lineTo(int x, int y) override;
    void polyline(const Point* points, std::size_t count) override;
    void squarePolyline(const Point* points, std::size_t count, int rows) override;
    void fillRect(int left, int top, int right, int bottom) override;
    // Row by row across all the columns: a full-height line at a time would touch every row's
    // memory page once per line.
    void columnLines(const int* columns, std::size_t count, int top, int bottom) override;

    // Columns [left, right) of a surface of scale 1, for one thread to draw on while others draw
    // on other columns: row fills and one-pixel polylines, clipped to these columns. The pen and
    // the brush of the surface are left alone.
    class Columns {
    public:
        Columns(RasterSurface& surface, int left, int right);
        // Rows [top, bottom) of these columns.
        void fillRows(int top, int bottom, Colour colour);
        // What squarePolyline() sets in these columns. With `hidden` (one entry per column of
        // these, from the left), the line numbered `line` leaves its runs out where a later
        // line sets every pixel of the column (hidden[column] > line).
        void squarePolyline(const Point* points, std::size_t count, int rows, Colour colour,
                            const int* hidden = nullptr, int line = 0);

    private:
        RasterSurface& surface_;
        int left_, right_;
    };
    // A surface over logical columns [left, right) of this one (0 <= left < right <= width()),
    // drawing on its pixels: what is drawn there is clipped exactly where this surface would
    // clip it at those columns. Its pen, brush and font are the defaults.
    RasterSurface band(int left, int right);
    // Whether a second thread pays for a picture of this many device pixels on this machine.
    static bool bandsPay(int64_t devicePixels);
    void textOut(int x, int y, const std::string& text) override;
    int textWidth(const std::string& text) const override;
    int lineHeight() const override;
    void shadeBackground(int left, int top, int right, int bottom, Colour background, Colour shade) override;
    void draw(int x, int y, const RasterSurface& source) override;

    // Pixel as 0x00BBGGRR; 0 outside the surface. Logical coordinates: the top-left device pixel
    // of the logical one.
    Colour pixel(int x, int y) const;
    // Pixel at device coordinates, [0, width() * scale()) x [0, height() * scale()).
    Colour devicePixel(int x, int y) const;
    // The pixels as a QImage in Format_RGB32 over this surface's buffer (valid while it lives),
    // its device pixel ratio the surface's scale.
    const QImage& image() const { return image_; }
    // A deep copy, e.g. for the clipboard or a picture file.
    QImage toImage() const { return image_.copy(); }

private:
    // One-pixel Bresenham segment in logical coordinates on a surface of scale > 1.
    void scaledSegment(Point a, Point b, uint32_t pixel);
    // The same for a segment along a row or a column (a.x == b.x or a.y == b.y).
    void fillRun(Point a, Point b, uint32_t pixel);
    void scaledPolyline(const Point* points, std::size_t count, uint32_t pixel);
    // A wide pen's stroke at scale > 1: the pen and the points in device pixels.
    void scaledWideStroke(const Point* points, std::size_t count);
    // draw() from a surface of another scale: each device pixel takes the nearest source pixel.
    void drawRescaled(int x, int y, const RasterSurface& source);
    // The one-pixel polyline in the pen's colour at scale 1, `rows` times, each a row lower.
    void thinPolyline(const Point* points, std::size_t count, int rows);
    // A round-capped, round-joined stroke of the pen's width through the points.
    void wideStroke(const Point* points, std::size_t count);
    // Device pixels [left, right) x [top, bottom), all on the surface and not empty.
    void fillSpan(int left, int right, int top, int bottom, uint32_t pixel);
    // image_ made sure to paint into pixels_ (a shared copy of it would detach on painting).
    QImage& paintTarget();

    // The buffer's extent in device pixels; the wide pen and the copies work in these.
    int width_;
    int height_;
    int scale_;
    int logicalWidth_;
    int logicalHeight_;
    std::vector<uint32_t> storage_;  // the pixels when this surface owns them
    uint32_t* pixels_;               // 0xFFRRGGBB, row-major
    int stride_;                     // device pixels from one row to the next
    QImage image_;
};

}  // namespace velundia
