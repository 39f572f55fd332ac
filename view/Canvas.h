#pragma once

#include "recording/Colour.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velundia {

class RasterSurface;

enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };

struct Point {
    int x = 0;
    int y = 0;
};

// The drawing interface of every renderer, with the semantics of a classic raster device:
// lineTo draws from the current point up to, but not including, the target pixel and makes
// the target the current point. A pen of width 0 or 1 draws one-pixel lines; a wider pen
// draws a round-capped stroke centred on the line. Everything is clipped to the canvas.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // The pen, the brush and the font: taken before drawing for someone else and put back
    // after, they leave the canvas as its owner set it.
    struct Tools {
        Colour penColour = Colour::Black;
        int penWidth = 1;
        PenStyle penStyle = PenStyle::Solid;
        Colour brushColour = Colour::White;
        BrushStyle brushStyle = BrushStyle::Solid;
        std::string fontName = "Arial";
        int fontSize = 10;
        bool fontBold = false;
        Colour fontColour = Colour::Black;
        int fontCharset = 0;
    };
    const Tools& tools() const { return tools_; }
    void setTools(const Tools& tools) { tools_ = tools; }

    void setPenColour(Colour c) { tools_.penColour = c; }
    void setPenWidth(int w) { tools_.penWidth = w; }
    void setPenStyle(PenStyle s) { tools_.penStyle = s; }
    void setBrushColour(Colour c) { tools_.brushColour = c; }
    void setBrushStyle(BrushStyle s) { tools_.brushStyle = s; }
    void setFontName(const std::string& name) { tools_.fontName = name; }
    void setFontSize(int points) { tools_.fontSize = points; }
    void setFontBold(bool bold) { tools_.fontBold = bold; }
    void setFontColour(Colour c) { tools_.fontColour = c; }
    void setFontCharset(int charset) { tools_.fontCharset = charset; }

    Colour penColour() const { return tools_.penColour; }
    int penWidth() const { return tools_.penWidth; }
    PenStyle penStyle() const { return tools_.penStyle; }
    Colour brushColour() const { return tools_.brushColour; }
    BrushStyle brushStyle() const { return tools_.brushStyle; }
    const std::string& fontName() const { return tools_.fontName; }
    int fontSize() const { return tools_.fontSize; }
    bool fontBold() const { return tools_.fontBold; }
    Colour fontColour() const { return tools_.fontColour; }
    int fontCharset() const { return tools_.fontCharset; }
    Point currentPoint() const { return current_; }

    virtual void moveTo(int x, int y) { current_ = {x, y}; }
    virtual void lineTo(int x, int y) = 0;
    // moveTo(points[0]) then lineTo each further point; a device may do it faster in one go.
    virtual void polyline(const Point* points, std::size_t count);
    // The square brush: the polyline `rows` times, each one row below the one before, so the
    // current point ends on the last point of the lowest.
    virtual void squarePolyline(const Point* points, std::size_t count, int rows);
    // moveTo(x, top) then lineTo(x, bottom) for each of the columns in turn; a device may draw
    // them in another order, as every line is in the pen's one colour.
    virtual void columnLines(const int* columns, std::size_t count, int top, int bottom);
    // Fills [left, right) x [top, bottom) with the brush colour (whatever the brush style).
    virtual void fillRect(int left, int top, int right, int bottom) = 0;
    // Text with its top-left corner at (x, y); the text's box is filled with the brush colour
    // when the brush style is solid, else the text stands on what is there.
    virtual void textOut(int x, int y, const std::string& text) = 0;
    // Width of a text and the height of a line in the current font, in the canvas's units. A
    // canvas that does not measure its text counts 6 units a byte and 12 a line.
    virtual int textWidth(const std::string& text) const { return 6 * static_cast<int>(text.size()); }
    virtual int lineHeight() const { return 12; }
    // Shades [left, right) x [top, bottom) under what is drawn there: on a picture the pixels
    // still of the background colour take the shade; on paper a light tint of the shade lies over
    // it. A canvas that can do neither leaves it as it is.
    virtual void shadeBackground(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/, Colour /*background*/,
                                 Colour /*shade*/) {}
    // Copies a whole surface with its top-left corner at (x, y).
    virtual void draw(int x, int y, const RasterSurface& source) = 0;

protected:
    Point current_;

private:
    Tools tools_;
};

}  // namespace velundia
