#include "app/Startup.h"

#include "app/SDIMain.h"
#include "app/VelundiaApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace velundia {

void startMainWindow(TSDIAppForm& window, const QString& file) {
    window.show();
    window.activateWindow();  // also on a bare display, where no window manager gives it the keyboard
    if (file.isEmpty()) return;
    // The open dialog gives full paths, and the caption shows the path opened.
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    QTimer::singleShot(0, &window, [target = QPointer<TSDIAppForm>(&window), path] {
        if (target) VelundiaApplication::runHandler([&] { target->openPath(path); });
    });
}

}  // namespace velundia
