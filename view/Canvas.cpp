/*
 * Default versions of Canvas's compound drawing calls, built only on moveTo and lineTo, so a
 * device that supplies lineTo gets them all; a device may override any of them to draw faster.
 */
#include "view/Canvas.h"

#include <vector>

namespace velundia {

void Canvas::columnLines(const int* columns, std::size_t count, int top, int bottom) {
    for (std::size_t i = 0; i < count; ++i) {
        // A fresh moveTo for each column keeps the lines apart; as lineTo stops short of its
        // target, each column covers top to bottom - 1.
        moveTo(columns[i], top);
        lineTo(columns[i], bottom);
    }
}

void Canvas::polyline(const Point* points, std::size_t count) {
    // An empty list draws nothing and leaves the current point as it was.
    if (count == 0) return;
    moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < count; ++i) lineTo(points[i].x, points[i].y);
}

void Canvas::squarePolyline(const Point* points, std::size_t count, int rows) {
    // A copy is shifted so the caller's points stay unchanged; each pass moves it one more pixel
    // down, so 3 rows draw at y, y + 1 and y + 2, while rows of 0 or less draw nothing.
    if (rows == 1 || count == 0) {
        polyline(points, count);
        return;
    }
    std::vector<Point> row(points, points + count);
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            for (Point& p : row) ++p.y;
        polyline(row.data(), row.size());
    }
}

}  // namespace velundia
