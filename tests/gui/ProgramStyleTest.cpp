// A scroll bar drawn from its kept strip and Fusion's thumb must be the scroll bar Fusion draws
// in one go, pixel for pixel, in every state a user can put it in.
#include "app/ProgramStyle.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace velundia {
namespace {

// One scroll bar state to compare: its orientation, widget size and range maximum, the values
// drawn in turn, the extra style state and pressed or hovered sub-control, and whether it is
// enabled.
struct BarCase {
    const char* name;
    Qt::Orientation orientation;
    QSize size;
    int maximum;
    std::vector<int> values;  // drawn one after the other, as steps are
    QStyle::State extraState;
    QStyle::SubControls active;
    bool enabled;
};

// A background no scroll bar pixel looks like, so that a see-through pixel shows.
QImage patterned(QSize size, qreal ratio) {
    // The image is sized in device pixels and given the ratio, so the painter still works in
    // logical coordinates; at ratio 2 the 1920 x 17 bar fills 3840 x 34 pixels.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x ^ y) % 256));
    return image;
}

// Paints one frame of the bar at `value` onto a fresh patterned background, so both styles start
// from identical pixels; the single and page steps are fixed at 10 and 100 for every case.
QImage drawn(const ProgramStyle& style, QScrollBar& bar, const BarCase& c, int value, qreal ratio) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.rect = QRect(QPoint(0, 0), c.size);
    option.orientation = c.orientation;
    option.minimum = 0;
    option.maximum = c.maximum;
    option.sliderPosition = option.sliderValue = value;
    option.singleStep = 10;
    option.pageStep = 100;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = c.active;
    if (c.orientation == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    // initFrom copies the enabled flag from the widget, which is enabled here, so a disabled case
    // has to clear it.
    if (!c.enabled) option.state &= ~QStyle::State_Enabled;
    option.state |= c.extraState;
    QImage image = patterned(c.size, ratio);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    return image;
}

TEST(ProgramStyleTest, KeptScrollBarStripsDrawWhatFusionDraws) {
    const QSize wide(1920, 17), tall(17, 600);
    const std::vector<BarCase> cases{
        {"horizontal, steps through the middle", Qt::Horizontal, wide, 8000, {100, 110, 4000, 7990}, {}, {}, true},
        {"horizontal, at both ends", Qt::Horizontal, wide, 8000, {0, 2, 10, 7999, 8000, 0}, {}, {}, true},
        {"horizontal, nothing to scroll", Qt::Horizontal, wide, 0, {0, 0}, {}, {}, true},
        {"horizontal, disabled", Qt::Horizontal, wide, 8000, {0, 500}, {}, {}, false},
        {"horizontal, pointer over the thumb", Qt::Horizontal, wide, 8000, {300, 310},
         QStyle::State_MouseOver, QStyle::SC_ScrollBarSlider, true},
        {"horizontal, right arrow pressed", Qt::Horizontal, wide, 8000, {300, 310},
         QStyle::State_Sunken | QStyle::State_MouseOver, QStyle::SC_ScrollBarAddLine, true},
        {"horizontal, thumb dragged", Qt::Horizontal, wide, 8000, {300, 2000},
         QStyle::State_Sunken, QStyle::SC_ScrollBarSlider, true},
        {"horizontal, long thumb", Qt::Horizontal, wide, 150, {0, 75, 150}, {}, {}, true},
        {"vertical", Qt::Vertical, tall, 2160, {0, 100, 2160}, {}, {}, true},
        {"vertical, up arrow pressed", Qt::Vertical, tall, 2160, {500, 490},
         QStyle::State_Sunken | QStyle::State_MouseOver, QStyle::SC_ScrollBarSubLine, true},
    };
    // This style is the reference: each image drawn by `kept` must equal the image it draws for
    // the same bar and value.
    const ProgramStyle fusion(false);
    for (const qreal ratio : {1.0, 2.0}) {
        // Built inside the ratio loop, so strips kept at ratio 1 are never reused for ratio 2
        // images.
        ProgramStyle kept;  // its strips start empty at each ratio
        for (const BarCase& c : cases) {
            // A new bar for each case, resized so that its geometry matches the option's rect.
            QScrollBar bar(c.orientation);
            bar.resize(c.size);
            // The values of a case are drawn one after another by the same `kept` style, so later
            // frames can reuse strips kept from earlier ones, as 100 then 110 moves the thumb by
            // one step.
            for (const int value : c.values) {
                const QImage expected = drawn(fusion, bar, c, value, ratio);
                const QImage actual = drawn(kept, bar, c, value, ratio);
                EXPECT_TRUE(actual == expected) << c.name << " at " << value << ", ratio " << ratio;
            }
        }
        // Without any kept strip both sides would come from plain drawing, and the equality above
        // would prove nothing.
        EXPECT_GT(kept.keptStripCount(), 0U) << "every bar was drawn by Fusion in one go";
    }
}

}  // namespace
}  // namespace velundia
