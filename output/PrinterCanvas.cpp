/*
 * Draws the program's canvas calls on a QPainter page. Each drawing call first moves the canvas's
 * pen, font or brush settings onto the one shared painter, because it keeps only what was set
 * last. current_ holds the pen position, so lineTo and polyline go on from where the last stroke
 * ended. Text is measured and drawn with a QFont built from the canvas's font settings, and its
 * metrics are taken on the painter's device, so sizes come out in printer dots.
 */
#include "output/PrinterCanvas.h"
#include "recording/OneLineText.h"

#include "view/QtColour.h"
#include "view/RasterSurface.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

namespace velundia {

PrinterCanvas::PrinterCanvas(QPainter& painter) : painter_(painter) {
    // The printer starts black, so text and lines print even if nothing sets a colour before the
    // first call.
    setPenColour(Colour::Black);
    setFontColour(Colour::Black);
}

int PrinterCanvas::width() const {
    // Without a device the page counts as 0 by 0 dots.
    const QPaintDevice* device = painter_.device();
    return device ? device->width() : 0;
}

int PrinterCanvas::height() const {
    const QPaintDevice* device = painter_.device();
    return device ? device->height() : 0;
}

void PrinterCanvas::applyPen() {
    // A Clear pen draws nothing at all. Any negative width becomes 0, the one-dot cosmetic pen.
    if (penStyle() == PenStyle::Clear) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    // Width 0 is Qt's cosmetic pen: one device dot whatever the resolution.
    QPen pen(toQColor(penColour()), penWidth() < 0 ? 0 : penWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter_.setPen(pen);
}

// On paper the raster convention of leaving out the end pixel is below what the eye sees.
void PrinterCanvas::lineTo(int x, int y) {
    // textOut sets the painter's pen to the font colour, so the pen is set again before every
    // stroke.
    applyPen();
    painter_.drawLine(QPoint(current_.x, current_.y), QPoint(x, y));
    current_ = {x, y};
}

void PrinterCanvas::polyline(const Point* points, std::size_t count) {
    if (count == 0) return;
    // With a single point nothing is drawn; only the position moves to it.
    if (count == 1) {
        moveTo(points[0].x, points[0].y);
        return;
    }
    std::vector<QPoint> path;
    path.reserve(count);
    for (std::size_t i = 0; i < count; ++i) path.emplace_back(points[i].x, points[i].y);
    applyPen();
    painter_.drawPolyline(path.data(), static_cast<int>(path.size()));
    // The next lineTo starts from the last point of the polyline.
    current_ = points[count - 1];
}

void PrinterCanvas::fillRect(int left, int top, int right, int bottom) {
    // A rectangle with no area draws nothing, e.g. left 10 and right 10.
    if (right <= left || bottom <= top) return;
    painter_.fillRect(QRect(left, top, right - left, bottom - top), toQColor(brushColour()));
}

void PrinterCanvas::shadeBackground(int left, int top, int right, int bottom, Colour, Colour shade) {
    if (right <= left || bottom <= top) return;
    QColor tint = toQColor(shade);
    // An alpha of 64 out of 255 is about a quarter of the shade's strength.
    tint.setAlpha(64);
    painter_.fillRect(QRect(left, top, right - left, bottom - top), tint);
}

QFont PrinterCanvas::currentFont() const {
    QFont font(QString::fromStdString(fontName()), fontSize());
    font.setBold(fontBold());
    return font;
}

int PrinterCanvas::textWidth(const std::string& text) const {
    // Metrics are taken on the device, not the screen, so the width is in the printer's dots.
    return QFontMetrics(currentFont(), painter_.device()).horizontalAdvance(QString::fromStdString(text));
}

int PrinterCanvas::lineHeight() const { return QFontMetrics(currentFont(), painter_.device()).lineSpacing(); }

void PrinterCanvas::textOut(int x, int y, const std::string& text) {
    painter_.setFont(currentFont());
    painter_.setPen(toQColor(fontColour()));
    // With a Solid brush the text stands on the brush colour. Otherwise the page shows through
    // behind it.
    if (brushStyle() == BrushStyle::Solid) {
        painter_.setBackgroundMode(Qt::OpaqueMode);
        painter_.setBackground(toQColor(brushColour()));
    } else {
        painter_.setBackgroundMode(Qt::TransparentMode);
    }
    // The canvas places text by its top-left corner; Qt by the baseline.
    const QFontMetrics metrics = painter_.fontMetrics();
    painter_.drawText(QPoint(x, y + metrics.ascent()), QString::fromStdString(oneLineUtf8(text)));
}

void PrinterCanvas::draw(int x, int y, const RasterSurface& source) { painter_.drawImage(QPoint(x, y), source.image()); }

}  // namespace velundia
