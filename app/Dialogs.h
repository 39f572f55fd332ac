#pragma once

#include <QMessageBox>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QColor;
class QPrinter;
class QWidget;

namespace velundia {

// Every dialog and message box the main window opens. The program uses QtDialogs; tests
// give the window one that answers without a person.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // OpenDialog: the chosen path (which need not exist), or nothing when cancelled.
    virtual std::optional<QString> chooseOpenFile(QWidget* parent, const QString& filter) = 0;
    // The folder the open dialog starts in from now on: that of the file opened last. It is kept
    // for this run only.
    virtual void setOpenFolder(const QString& folder) { (void)folder; }
    // SaveDialog: shown; its answer is not used.
    virtual void chooseSaveFile(QWidget* parent, const QString& filter) = 0;
    // A modal message box with one OK button.
    virtual void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                             const QString& text) = 0;
    // ColorDialog1: true with colour set when confirmed.
    virtual bool chooseColour(QWidget* parent, QColor& colour) = 0;
    // PrintDialog1: true when the user confirms printing on printer.
    virtual bool confirmPrint(QWidget* parent, QPrinter& printer) = 0;
    // PrinterSetupDialog1: printer, paper and orientation for the prints to come; it prints
    // nothing. True when the user confirms.
    virtual bool setUpPrinter(QWidget* parent, QPrinter& printer) = 0;
    // Whether the desktop has a printer to print on.
    virtual bool printerInstalled() = 0;

    // The save dialog of an export: the path chosen (an existing file only once the user has
    // agreed to replace it), or nothing when cancelled. With anonymize given, the dialog has a
    // check box for it, which starts as *anonymize and is read back into it. With keepTexts
    // given too, a second box under it (usable while Anonymize is checked) keeps the texts typed
    // for markers and intervals in the anonymized file; it starts as *keepTexts. Without a person
    // to answer, every export is cancelled.
    // studyMarks: a box for the study analysis's marks as annotations (none when null).
    virtual std::optional<QString> chooseExportFile(QWidget* parent, const QString& title, const QString& filter,
                                                    const QString& suffix, bool* anonymize, bool* keepTexts = nullptr,
                                                    bool* studyMarks = nullptr);
    // A progress dialog with Cancel for an export; the returned function is told the frames
    // written and returns false once Cancel has been pressed. It closes when the function goes.
    virtual std::function<bool(int64_t done, int64_t total)> exportProgress(QWidget* parent, const QString& text);
    // Asked before an EDF+, CSV or DICOM export while a display filter is on: true for "as shown
    // (filters applied)", false for "as recorded" (the default), nothing when cancelled.
    // Without a person to answer: as recorded.
    virtual std::optional<bool> chooseExportAsShown(QWidget* parent) {
        (void)parent;
        return false;
    }
    // A line of text (a marker's): the text entered, or nothing when cancelled. Without a person
    // to answer: cancelled.
    virtual std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                           const QString& initial);
};

// The least width of a dialog asking for a text whose title is titleWidth pixels wide in the
// dialog's font: the title, half as wide again for a title bar's larger font, and the bar's buttons.
int textDialogWidth(int titleWidth);

class QtDialogs final : public Dialogs {
public:
    QtDialogs();
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& filter) override;
    void setOpenFolder(const QString& folder) override { openFolder_ = folder; }
    void chooseSaveFile(QWidget* parent, const QString& filter) override;
    void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) override;
    bool chooseColour(QWidget* parent, QColor& colour) override;
    bool confirmPrint(QWidget* parent, QPrinter& printer) override;
    bool setUpPrinter(QWidget* parent, QPrinter& printer) override;
    bool printerInstalled() override;
    std::optional<QString> chooseExportFile(QWidget* parent, const QString& title, const QString& filter,
                                            const QString& suffix, bool* anonymize, bool* keepTexts = nullptr,
                                            bool* studyMarks = nullptr) override;
    std::optional<bool> chooseExportAsShown(QWidget* parent) override;
    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial) override;

private:
    QString openFolder_;
};

// Keeps what Qt's dialogs would remember between runs (the file dialog's history and folders,
// the colour dialog's custom colours) in memory: nothing of it is read from or written to the
// user's settings. Called before the first dialog is made; QtDialogs does it.
void keepDialogStateInMemory();

// Converts the program's filter text "A|a|B|b" into Qt's "A;;B" form.
QString qtFilterFromPairs(const QString& filter);

}  // namespace velundia
