#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QListWidget;

namespace velundia {

// Takes a drag of one local file onto the widget it is installed on and hands the file over
// once the drop is over (the program that dragged it waits for the drop's end, and must not
// wait through the read or a message box). Several files or anything else are not taken.
class FileDrop final : public QObject {
public:
    FileDrop(QWidget* target, std::function<void(const QString&)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> dropped_;
};

// A click on a lead-list item's check box makes that item current first, then the mark changes.
// Focus from the keyboard must not make the first item current by itself, as the list would:
// nothing is selected until the user does.
class NoSelectionOnFocus final : public QObject {
public:
    explicit NoSelectionOnFocus(QListWidget* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list_;
};

}  // namespace velundia
