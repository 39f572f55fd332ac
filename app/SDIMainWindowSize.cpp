// The window's smallest size follows the screen it is on.
#include "app/SDIMain.h"

#include "app/PageDocking.h"
#include "app/WindowSize.h"

#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace velundia {

// LimitWindowSize: the design minimum, capped to what the screen shows. A window that no longer
// fits is made to fit.
void TSDIAppForm::LimitWindowSize() {
    const QScreen* current = screen();
    if (!current) return;
    const QSize available = current->availableGeometry().size();
    const QSize smallest = minimumWindowSize(DesignWindowSize, available);
    setMinimumSize(smallest);
    const QSize fitting = size().boundedTo(available.expandedTo(smallest));
    if (fitting != size()) resize(fitting);
}

void TSDIAppForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    LimitWindowSize();
    if (!followsScreen_ && windowHandle()) {
        followsScreen_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { LimitWindowSize(); });
    }
}

}  // namespace velundia
