#include "app/Startup.h"

#include "app/SDIMain.h"
#include "app/VelundiaApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

namespace velundia {

void startMainWindow(TSDIAppForm& window, const QString& file) {
    window.show();
    window.activateWindow();  // also on a bare display, where no window manager gives it the keyboard
    if (file.isEmpty()) return;
    // The open dialog gives full paths, and the caption shows the path opened.
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // Started from a terminal, say it there too: the box does not name the path.
    if (!QFileInfo::exists(path) && isatty(STDERR_FILENO))
        std::fprintf(stderr, "velundia: %s: no such file\n", QFile::encodeName(path).constData());
    QTimer::singleShot(0, &window, [target = QPointer<TSDIAppForm>(&window), path] {
        if (target) VelundiaApplication::runHandler([&] { target->openPath(path); });
    });
}

}  // namespace velundia
