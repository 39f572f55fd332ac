/*
 * Fits the main window to the screen it is on. minimumWindowSize caps a design size to the
 * screen's available area. limitWindowSize makes that cap the window's minimum, then shrinks and
 * moves a window that is too big. measurePageOverhead measures, with the current fonts and style,
 * what the bars and frames add around a page.
 */
#include "app/WindowSize.h"

#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace velundia {

QSize minimumWindowSize(QSize design, QSize available) {
    if (available.isEmpty()) return design;
    return design.boundedTo(available);
}

void limitWindowSize(QWidget& window, QSize start) {
    const QScreen* current = window.screen();
    if (!current) return;
    const QRect area = current->availableGeometry();
    const QSize smallest = minimumWindowSize(start, area.size());
    window.setMinimumSize(smallest);
    // The window's size capped to the area, but never below the minimum: for an area of 960 x 540
    // and a start of 800 x 550, smallest is 800 x 540, and a 1000 x 700 window becomes 960 x 540.
    const QSize fitting = window.size().boundedTo(area.size().expandedTo(smallest));
    if (fitting == window.size()) return;
    window.resize(fitting);
    // right() + 1 - width is the last x that keeps the window inside the area. The max keeps the
    // clamp's upper bound from falling below its lower one when the window is as wide as the area
    // or wider.
    window.move(std::clamp(window.x(), area.left(), std::max(area.left(), area.right() + 1 - fitting.width())),
                std::clamp(window.y(), area.top(), std::max(area.top(), area.bottom() + 1 - fitting.height())));
}

QSize measurePageOverhead(QMainWindow& window, QTabWidget* pages, int pageWidth, int statusBarHeight) {
    constexpr int TabPaneFrame = 2;
    // The central layout's margins are zeroed first, so that the overhead holds no margin.
    window.centralWidget()->layout()->setContentsMargins(0, 0, 0, 0);
    const int width = pageWidth + 2 * TabPaneFrame;
    QMenuBar* menus = window.menuBar();
    // The menu bar may wrap at this width, so the taller of its one-line hint and its height for
    // the width is taken.
    const int menuHeight = std::max(menus->sizeHint().height(), menus->heightForWidth(width));
    const int overlap = window.style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, pages);
    // The tab bar's height, less the part that overlaps the pane, plus the frame above and below
    // the page.
    const int tabOverhead = pages->tabBar()->sizeHint().height() - overlap + 2 * TabPaneFrame;
    return QSize(2 * TabPaneFrame, menuHeight + tabOverhead + statusBarHeight);
}

}  // namespace velundia
