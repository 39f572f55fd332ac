#include "app/DisabledItemHints.h"

#include <QApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>

namespace velundia {

namespace {

// The desktop's style, except that a disabled menu item can become the highlighted one.
class ActiveDisabledItems final : public QProxyStyle {
public:
    ActiveDisabledItems() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void showHintsOfDisabledItems(QMenu* menu) {
    auto* style = new ActiveDisabledItems;
    style->setParent(menu);
    menu->setStyle(style);
}

}  // namespace velundia
