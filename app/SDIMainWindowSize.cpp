// The window's smallest size follows the screen it is on.
#include "app/SDIMain.h"

#include "app/PageDocking.h"
#include "app/WindowSize.h"

#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

namespace velundia {

// LimitWindowSize: the start size (the pages' design size and what the bars take), capped to what the screen shows. A window that no longer
// fits is made to fit.
void TSDIAppForm::LimitWindowSize() {
    const QScreen* current = screen();
    if (!current) return;
    const QRect area = current->availableGeometry();
    const QSize smallest = minimumWindowSize(DesignPageSize + pageOverhead_, area.size());
    setMinimumSize(smallest);
    const QSize fitting = size().boundedTo(area.size().expandedTo(smallest));
    if (fitting == size()) return;
    resize(fitting);
    // Kept inside the area, as far as it goes.
    move(std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - fitting.width())),
         std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - fitting.height())));
}

void TSDIAppForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    LimitWindowSize();
    if (!followsScreen_ && windowHandle()) {
        followsScreen_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] {
            LimitWindowSize();
            followScreenRatio();
        });
    }
}

}  // namespace velundia
