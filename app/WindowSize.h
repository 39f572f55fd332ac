#pragma once

#include <QSize>

class QMainWindow;
class QTabWidget;
class QWidget;

namespace velundia {

// The smallest size the user can drag the window to: the design size, but never more than the
// screen's available area (at 200 % a 1920 x 1080 screen offers 960 x 540 logical pixels, less
// than 800 x 550 needs). Sizes are those of the window's client area, as the design size is. An
// unknown screen (empty area) leaves the design size.
QSize minimumWindowSize(QSize design, QSize available);

// The window's smallest size on the screen it is on: start (the pages' design size and what the
// bars take), capped to what the screen shows. A window that no longer fits is made to fit and
// kept inside the screen's area, as far as it goes.
void limitWindowSize(QWidget& window, QSize start);

// What the menu bar, the tabs, the page frame (Fusion frames a tab page with 2 pixels on every
// side) and a status bar statusBarHeight high take of the window's client size around a page of
// pageWidth. It depends on the fonts at hand, so it is measured.
QSize measurePageOverhead(QMainWindow& window, QTabWidget* pages, int pageWidth, int statusBarHeight);

}  // namespace velundia
