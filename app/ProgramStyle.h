#pragma once

#include <QImage>
#include <QProxyStyle>

#include <cstdint>
#include <vector>

namespace velundia {

// The program's widget style: Fusion, with check and radio indicators of 13 pixels and 4 pixels
// before their captions (the sizes the window's small radio buttons and check boxes are laid out
// for). Its scroll bars paint every pixel of their strip, so they are marked opaque: what lies
// behind one is not repainted when it moves (Fusion's own polish leaves them see-through).
//
// A scroll bar's strip without its thumb (the groove and the arrow buttons) is kept as a picture
// and only the thumb is drawn at each step. Fusion draws the groove's long edges in see-through
// colours, one raster span per pixel, which Qt hands to its thread pool in batches: across a
// 1920-pixel bar that waiting costs more than the whole trace box picture's copy to the screen.
class ProgramStyle final : public QProxyStyle {
public:
    // keepStrips false draws every scroll bar through Fusion as it is (what the kept strips are
    // compared with).
    explicit ProgramStyle(bool keepStrips = true);

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    // A check box's or radio button's caption wider than the room its box leaves it (a longer
    // text in the other language in a box of fixed size) is drawn narrowed to fit, not cut by
    // the control beside it; a caption that fits is drawn as always.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    std::size_t keptStripCount() const { return strips_.size(); }

private:
    // A scroll bar's strip without the thumb, and what it was drawn from.
    struct Strip {
        std::vector<int64_t> key;
        QImage picture;
    };
    // Draws the scroll bar from a kept strip and Fusion's thumb; false when this painter or
    // option cannot take a kept strip (Fusion draws it all then).
    bool drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;

    bool keepStrips_;
    mutable std::vector<Strip> strips_;  // the most recently used first
};

}  // namespace velundia
