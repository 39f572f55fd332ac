#pragma once

#include <QString>

namespace velundia {

class TSDIAppForm;

// Shows the main window and gives it the keyboard. A file named at start is opened as soon as the
// event loop runs, as File, Open opens the path its dialog gives (a relative name is taken from
// the current folder): a file that cannot be read shows the same message, over the shown window,
// and the window stays usable.
void startMainWindow(TSDIAppForm& window, const QString& file);

}  // namespace velundia
