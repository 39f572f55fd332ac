/*
 * Sets up a headless Qt GUI application for the length of one object's life, and passes on only
 * critical and fatal messages. When no Qt application exists yet, it sets the offscreen platform
 * and, if unset, a temporary runtime directory, then creates the application. The destructor
 * undoes these steps in reverse order.
 */
#include "tools/GuiSession.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace velundia::cli {

namespace {

// Global because a Qt message handler is a plain function and cannot reach the object.
QtMessageHandler forwardTo = nullptr;

void passOnlySevere(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    if (forwardTo != nullptr) {
        forwardTo(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

}  // namespace

GuiSession::GuiSession() : previousHandler_(qInstallMessageHandler(&passOnlySevere)) {
    forwardTo = previousHandler_;
    // With an application already present, the environment is left alone and app_ stays null.
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/velundia-cli-runtime-XXXXXX");
        if (runtimeDir_->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir_->path()));
    }
    // Static because QGuiApplication keeps argc and argv for as long as it exists.
    static int argc = 1;
    static char name[] = "velundia-cli";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
}

GuiSession::~GuiSession() {
    // The application goes before the runtime variable is unset and its directory removed.
    app_.reset();
    if (runtimeDir_ != nullptr) qunsetenv("XDG_RUNTIME_DIR");
    runtimeDir_.reset();
    qInstallMessageHandler(previousHandler_);
}

}  // namespace velundia::cli
