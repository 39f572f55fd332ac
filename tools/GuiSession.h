#pragma once

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace velundia::cli {

// What a drawing command needs of Qt: a QGuiApplication (fonts, printers, the PDF engine) on the
// off-screen platform unless told otherwise, since a command-line run may have no display; and
// quiet: Qt's own notes (the run-time directory, a painter that could not begin) would add lines
// to the one line a failure writes. Critical and fatal messages still get through.
// Without XDG_RUNTIME_DIR Qt would make a run-time folder of its own under /tmp and leave it
// there; the session gives it a private temporary one instead and removes it at the end.
class GuiSession {
public:
    GuiSession();
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    QtMessageHandler previousHandler_;
    std::unique_ptr<QTemporaryDir> runtimeDir_;  // only when XDG_RUNTIME_DIR was unset
    std::unique_ptr<QGuiApplication> app_;       // only when none existed
};

}  // namespace velundia::cli
