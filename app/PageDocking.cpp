/*
 * Works out the rectangles of the ICECG page the way side-docked controls share space: each
 * DockArea cuts strips off its free rectangle in call order and leaves the rest to the
 * client-docked control. dockIcecgPage applies this to the page, then to each panel in that
 * panel's own coordinates.
 */
#include "app/PageDocking.h"

#include <algorithm>

namespace velundia {

QRect DockArea::top(int height) {
    // The strip is clamped to the free height, a negative one counting as zero, so docks after the
    // space runs out get empty rectangles. Example: 30 free, 76 asked gives 30 and leaves 0.
    const int h = std::min(height, std::max(0, free_.height()));
    const QRect taken(free_.left(), free_.top(), free_.width(), h);
    free_.setTop(free_.top() + h);
    return taken;
}

QRect DockArea::bottom(int height) {
    const int h = std::min(height, std::max(0, free_.height()));
    // Taken from the bottom edge, so only the free height shrinks and the top stays.
    const QRect taken(free_.left(), free_.top() + free_.height() - h, free_.width(), h);
    free_.setHeight(free_.height() - h);
    return taken;
}

QRect DockArea::left(int width) {
    const int w = std::min(width, std::max(0, free_.width()));
    const QRect taken(free_.left(), free_.top(), w, free_.height());
    free_.setLeft(free_.left() + w);
    return taken;
}

QRect DockArea::right(int width) {
    const int w = std::min(width, std::max(0, free_.width()));
    const QRect taken(free_.left() + free_.width() - w, free_.top(), w, free_.height());
    free_.setWidth(free_.width() - w);
    return taken;
}

namespace {
// Moves a rectangle to its own origin, since children are placed in their parent's client
// coordinates.
QRect local(const QRect& r) { return QRect(QPoint(0, 0), r.size()); }
QRect insideBevel(const QRect& r) {
    return local(r).adjusted(InnerBevelWidth, InnerBevelWidth, -InnerBevelWidth, -InnerBevelWidth);
}
}  // namespace

IcecgDocking dockIcecgPage(QSize pageClient) {
    IcecgDocking d;
    DockArea page(QRect(QPoint(0, 0), pageClient));
    d.Panel1 = page.top(25);
    // Panel19 is docked inside Panel1, so it gets its own DockArea and leaves the page's free area
    // untouched.
    d.Panel19 = DockArea(local(d.Panel1)).right(392);
    d.Panel2 = page.left(137);
    d.Panel9 = page.client();

    DockArea column(local(d.Panel2));
    // Panel14 is cut from the bottom before Panel15 takes what remains; docking in another order
    // gives other rectangles.
    d.Panel14 = column.bottom(76);
    d.Panel15 = column.client();
    DockArea leadColumn(local(d.Panel15));
    d.CheckListBox1 = leadColumn.left(73);
    d.ScrollBar2 = leadColumn.left(16);

    DockArea drawing(local(d.Panel9));
    d.Panel11 = drawing.bottom(76);
    d.Panel12 = drawing.right(23);
    d.Panel16 = drawing.client();
    // Example at the design size 784 x 446: Panel9 is 647 x 421, Panel16 is 624 x 345 after the 76
    // strip and the 23 gain bar, so PaintBox1 is 620 x 341 at (2, 2).
    d.PaintBox1 = insideBevel(d.Panel16);

    DockArea strip(local(d.Panel11));
    d.ScrollBarX = strip.bottom(16);
    d.Panel17 = strip.client();
    d.PaintBox3 = insideBevel(d.Panel17);

    DockArea gain(local(d.Panel12));
    d.Panel18 = gain.right(4);
    d.ScrollBarG = gain.right(16);
    return d;
}

}  // namespace velundia
