/*
 * Helpers for the window's controls: hint texts split into tooltip and status tip, an integer tag
 * kept as a Qt property, labels resized to their text, a fixed bold font and a text colour.
 */
#include "app/WidgetHelpers.h"

#include <QAction>
#include <QLabel>
#include <QPalette>
#include <QVariant>

namespace velundia {

namespace {
struct HintParts {
    QString shortPart;
    QString longPart;
};
HintParts splitHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // Only the first bar splits: "a|b|c" gives "a" and "b|c". Without a bar, both parts are the
    // whole hint.
    if (bar < 0) return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}
}  // namespace

void setHint(QWidget* control, const QString& hint) {
    const HintParts parts = splitHint(hint);
    control->setToolTip(parts.shortPart);
    control->setStatusTip(parts.longPart);
}

void setHint(QAction* item, const QString& hint) {
    const HintParts parts = splitHint(hint);
    item->setToolTip(parts.shortPart);
    item->setStatusTip(parts.longPart);
}

void setTag(QObject* control, int tag) { control->setProperty("tag", tag); }

// A null control or one never tagged reads as 0, since an unset property converts to 0.
int tagOf(const QObject* control) { return control ? control->property("tag").toInt() : 0; }

void setCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

QFont systemBoldFont() {
    // A sans-serif of the proportions the control sizes were laid out for; any other
    // sans-serif (and Noto CJK for the Japanese texts) stands in where it is missing.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

void setFontColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    // Both roles are set, so label texts and button texts take the colour.
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

}  // namespace velundia
