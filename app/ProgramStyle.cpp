/*
 * Fusion wrapped in a proxy with three changes: fixed check and radio indicator sizes, captions
 * squeezed to fit their box, and scroll bars drawn from cached thumbless strip pictures plus a
 * live thumb. drawComplexControl tries drawScrollBar first and falls back to Fusion whenever it
 * declines. The cache strips_ is mutable because Qt's draw calls are const; it is kept most
 * recently used first and holds at most KeptStrips pictures, so a new strip pushes out the one
 * used longest ago.
 */
#include "app/ProgramStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace velundia {

namespace {
constexpr std::size_t KeptStrips = 8;  // a few bars in a few states each

// Whether a picture drawn at the painter's origin lands on the same device pixels as Fusion's own
// drawing would: whole device pixels per logical one, a whole-pixel shift, nothing blended.
bool takesKeptStrip(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device) return false;
    // A ratio of 2 passes and 1.5 fails, because a fractional ratio would resample the strip's
    // pixels.
    const qreal ratio = device->devicePixelRatio();
    const QTransform& transform = painter.worldTransform();
    // Only a pure whole-pixel translation keeps the strip aligned; any scale, rotation, fraction,
    // opacity or other blend mode sends the bar to Fusion.
    return ratio >= 1 && ratio == std::round(ratio) && transform.type() <= QTransform::TxTranslate &&
           transform.dx() == std::round(transform.dx()) && transform.dy() == std::round(transform.dy()) &&
           painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}
}  // namespace

ProgramStyle::ProgramStyle(bool keepStrips)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), keepStrips_(keepStrips) {}

void ProgramStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // Every polished widget passes through here, but only scroll bars are marked opaque.
    if (qobject_cast<QScrollBar*>(widget)) widget->setAttribute(Qt::WA_OpaquePaintEvent);
}

int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight: return 13;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing: return 4;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const {
    // With keepStrips_ false, or when drawScrollBar declines, the bar is drawn entirely by Fusion.
    if (control == CC_ScrollBar && keepStrips_ && drawScrollBar(option, painter, widget)) return;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if ((element != CE_CheckBoxLabel && element != CE_RadioButtonLabel) || !button || button->text.isEmpty() ||
        !painter) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QFontMetrics metrics(painter->font());
    // The room is the box's width less the icon and a 4-pixel gap when there is an icon.
    const int room = option->rect.width() - (button->icon.isNull() ? 0 : button->iconSize.width() + 4);
    const int wanted = metrics.horizontalAdvance(button->text);
    // With no room at all, no stretch could help, so Fusion draws the caption unchanged.
    if (room <= 0 || wanted <= room) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    // Room 101 and text 150 pixels wide give a stretch of 100 * 100 / 150 = 66; a very long text
    // is held at 50 and can still overflow.
    QFont narrow = painter->font();
    // The font's stretch in percent, a pixel short of the room (glyphs are placed on whole pixels).
    narrow.setStretch(std::max(50, (room - 1) * 100 / wanted));
    painter->setFont(narrow);
    QStyleOptionButton narrowed = *button;
    // The copied option carries the narrowed metrics as well, so Fusion lays out the caption with
    // the same font the painter draws it in.
    narrowed.fontMetrics = QFontMetrics(narrow);
    QProxyStyle::drawControl(element, &narrowed, painter, widget);
    painter->restore();
}

bool ProgramStyle::drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const {
    // Only a scroll bar's own paint event: its painter starts from the defaults the kept strip
    // was drawn with.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // A bar drawn for some other widget, an empty rect, or a painter that would not align the
    // strip all fall back to Fusion.
    if (!bar || !qobject_cast<const QScrollBar*>(widget) || bar->rect.isEmpty() || !painter ||
        !takesKeptStrip(*painter))
        return false;
    // A thumb at either end of the groove meets the arrow button, where Fusion's one go draws
    // the edge between them otherwise than a thumb over a kept strip.
    const QRect groove = subControlRect(CC_ScrollBar, bar, SC_ScrollBarGroove, widget);
    const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const bool atAnEnd = bar->orientation == Qt::Horizontal
                             ? thumb.left() <= groove.left() || thumb.right() >= groove.right()
                             : thumb.top() <= groove.top() || thumb.bottom() >= groove.bottom();
    if (atAnEnd) return false;
    const qreal ratio = painter->device()->devicePixelRatio();
    // The strip holds every requested part except the thumb.
    const SubControls stripParts = bar->subControls & ~SC_ScrollBarSlider;
    // Everything else the strip's pixels can depend on.
    std::vector<int64_t> key{bar->rect.width(),
                             bar->rect.height(),
                             static_cast<int64_t>(ratio),
                             bar->orientation,
                             static_cast<int64_t>(bar->state),
                             bar->direction,
                             static_cast<int64_t>(stripParts),
                             static_cast<int64_t>(bar->activeSubControls),
                             static_cast<int64_t>(bar->palette.cacheKey()),
                             bar->upsideDown};
    // The key leaves out the thumb's position, so one strip serves every position of the thumb
    // along a bar of the same size and state; the search is linear over at most eight strips.
    auto kept = std::find_if(strips_.begin(), strips_.end(), [&](const Strip& s) { return s.key == key; });
    if (kept == strips_.end()) {
        // The image is sized in device pixels: a 200 by 16 bar at ratio 2 gets a 400 by 32 image.
        Strip strip{std::move(key), QImage(bar->rect.size() * ratio, QImage::Format_ARGB32_Premultiplied)};
        strip.picture.setDevicePixelRatio(ratio);
        strip.picture.fill(Qt::transparent);
        QStyleOptionSlider stripOption(*bar);
        stripOption.subControls = stripParts;
        // The strip is drawn at the origin and placed at the bar's position when copied.
        stripOption.rect.moveTopLeft(QPoint(0, 0));
        QPainter stripPainter(&strip.picture);
        QProxyStyle::drawComplexControl(CC_ScrollBar, &stripOption, &stripPainter, widget);
        stripPainter.end();
        // The oldest strip is dropped before the insert, so the list never grows past KeptStrips.
        if (strips_.size() == KeptStrips) strips_.pop_back();
        strips_.insert(strips_.begin(), std::move(strip));
    } else if (kept != strips_.begin()) {
        // The rotate moves the found strip to the front and shifts the newer ones down by one,
        // keeping the most recently used order.
        std::rotate(strips_.begin(), kept, kept + 1);
    }
    // After either branch, the front strip is the one matching this key.
    painter->drawImage(bar->rect.topLeft(), strips_.front().picture);
    // The thumb is drawn by Fusion directly onto the strip, and only when the option asks for it.
    if (bar->subControls & SC_ScrollBarSlider) {
        QStyleOptionSlider thumbOption(*bar);
        thumbOption.subControls = SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(CC_ScrollBar, &thumbOption, painter, widget);
    }
    return true;
}

}  // namespace velundia
