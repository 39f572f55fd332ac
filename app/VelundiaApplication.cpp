/*
 * Sets up the application's style and translator and catches exceptions at two edges: around each
 * delivered event in notify, and around single handlers in runHandler. Both hand the exception to
 * showCurrentError.
 */
#include "app/VelundiaApplication.h"

#include "app/Language.h"
#include "app/ProgramStyle.h"

#include <QMessageBox>

#include <exception>

namespace velundia {

VelundiaApplication::VelundiaApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setStyle(new ProgramStyle);  // the application owns its style
    translator_ = std::make_unique<WindowTranslator>();
    installTranslator(translator_.get());
    showError = [](const QString& text) {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    };
}

// The translator is taken out of the application before the unique_ptr frees it.
VelundiaApplication::~VelundiaApplication() { removeTranslator(translator_.get()); }

WindowTranslator* VelundiaApplication::translator() {
    auto* application = dynamic_cast<VelundiaApplication*>(QCoreApplication::instance());
    return application ? application->translator_.get() : nullptr;
}

void VelundiaApplication::runHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        if (auto* application = dynamic_cast<VelundiaApplication*>(QCoreApplication::instance()))
            application->showCurrentError();
    }
}

bool VelundiaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentError();
    }
    // After a caught exception the event counts as not handled.
    return false;
}

void VelundiaApplication::showCurrentError() {
    QString text;
    try {
        // Rethrows the exception being handled to read its text; outside a catch block this would
        // call std::terminate.
        throw;
    } catch (const std::exception& error) {
        text = QString::fromLocal8Bit(error.what());
    } catch (...) {
        text = QCoreApplication::translate("Message", "unknown error");
    }
    if (showError) showError(text);
}

}  // namespace velundia
