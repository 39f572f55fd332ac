#pragma once

#include "view/Canvas.h"

#include <QFont>

class QPainter;

namespace velundia {

// The canvas interface over a QPainter on a printer page: sizes are the painter device's
// printable area in device dots; a pen of width 0 is the device's thinnest line.
// Pen and font colours start black, the printer's defaults.
class PrinterCanvas : public Canvas {
public:
    explicit PrinterCanvas(QPainter& painter);

    int width() const override;
    int height() const override;
    void lineTo(int x, int y) override;
    // One path per polyline keeps the joins of wide pens round and the page description small.
    void polyline(const Point* points, std::size_t count) override;
    void fillRect(int left, int top, int right, int bottom) override;
    // A tint of a quarter of the shade over the rectangle: the traces under it stay readable.
    void shadeBackground(int left, int top, int right, int bottom, Colour background, Colour shade) override;
    void textOut(int x, int y, const std::string& text) override;
    // Width of a text and height of a line in the current font, in the device's dots.
    int textWidth(const std::string& text) const override;
    int lineHeight() const override;
    void draw(int x, int y, const RasterSurface& source) override;

private:
    QFont currentFont() const;
    void applyPen();
    QPainter& painter_;
};

}  // namespace velundia
