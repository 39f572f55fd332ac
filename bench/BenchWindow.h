#pragma once

#include "app/Dialogs.h"
#include "app/SDIMain.h"

#include <QSize>
#include <QString>

#include <memory>

class QWidget;

namespace velundia {
class PictureBox;
}

namespace velundia::bench {

// Answers the open dialog with one path; every other dialog is cancelled.
class AnsweringDialogs final : public Dialogs {
public:
    explicit AnsweringDialogs(QString path) : path_(std::move(path)) {}
    std::optional<QString> chooseOpenFile(QWidget*, const QString&) override { return path_; }
    void chooseSaveFile(QWidget*, const QString&) override {}
    void showMessage(QWidget*, QMessageBox::Icon, const QString&, const QString& text) override { message = text; }
    bool chooseColour(QWidget*, QColor&) override { return false; }
    bool confirmPrint(QWidget*, QPrinter&) override { return false; }
    bool setUpPrinter(QWidget*, QPrinter&) override { return false; }
    bool printerInstalled() override { return false; }
    QString message;

private:
    QString path_;
};

struct Window {
    std::unique_ptr<TSDIAppForm> form;
    AnsweringDialogs* dialogs = nullptr;
};

// The main window, shown unless it is to be started as the program starts it.
Window makeWindow(const QString& openPath, bool show = true);

// Grows the window until its trace box has the given size (the frame around it is fixed).
bool sizeTraceBox(TSDIAppForm& form, PictureBox& box, QSize size);

// A key pressed and released on target, as the keyboard sends it.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace velundia::bench
