/*
 * Helpers that make the main window with fixed dialog answers, size its trace box and send key
 * presses.
 */
#include "bench/BenchWindow.h"

#include "app/PictureBox.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace velundia::bench {

Window makeWindow(const QString& openPath, bool show) {
    Window w;
    w.form = std::make_unique<TSDIAppForm>();
    auto dialogs = std::make_unique<AnsweringDialogs>(openPath);
    // The pointer is taken before ownership moves to the form, so callers can still read the
    // message these dialogs record.
    w.dialogs = dialogs.get();
    w.form->setDialogs(std::move(dialogs));
    if (!show) return w;
    w.form->show();
    QCoreApplication::processEvents();
    return w;
}

bool sizeTraceBox(TSDIAppForm& form, PictureBox& box, QSize size) {
    // At most four rounds, each growing the window by the box's shortfall and letting layout
    // settle.
    for (int attempt = 0; attempt < 4 && box.size() != size; ++attempt) {
        form.resize(form.size() + (size - box.size()));
        QCoreApplication::processEvents();
    }
    return box.size() == size;
}

void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

}  // namespace velundia::bench
