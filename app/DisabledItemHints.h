#pragma once

class QMenu;

namespace velundia {

// Lets the pointer rest on the disabled items of a menu as on any other item, so that their
// long hints reach the status bar too (by default a disabled item is skipped and says nothing).
// Chosen, a disabled item still does nothing.
void showHintsOfDisabledItems(QMenu* menu);

}  // namespace velundia
