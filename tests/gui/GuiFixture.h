#pragma once

#include "app/About.h"
#include "app/Dialogs.h"
#include "app/SDIMain.h"
#include "recording/ExportFileBuilder.h"

#include <QColor>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velundia::testing {

struct ShownMessage {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

// Answers the open dialog with a given path (or a cancel) and records every message box.
class FakeDialogs final : public Dialogs {
public:
    std::optional<QString> openAnswer;
    int openCalls = 0;
    QString openFilter;
    int saveCalls = 0;
    QString saveFilter;
    std::vector<ShownMessage> messages;

    std::optional<QString> chooseOpenFile(QWidget*, const QString& filter) override;
    void chooseSaveFile(QWidget*, const QString& filter) override;
    void showMessage(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) override;
    // The colour dialog confirms with colourAnswer when it is set, else it is cancelled.
    std::optional<QColor> colourAnswer;
    int colourCalls = 0;
    QColor colourOffered;  // the colour the dialog opened with
    bool chooseColour(QWidget*, QColor& colour) override;
    bool confirmPrint(QWidget*, QPrinter& printer) override;
    // The set-up dialog applies setUpChoice (when set) to the printer, then confirms when
    // setUpConfirms is set, else it is cancelled.
    bool setUpPrinter(QWidget*, QPrinter& printer) override;
    std::function<void(QPrinter&)> setUpChoice;
    bool setUpConfirms = false;
    bool printerInstalled() override { return printerPresent; }
    bool printerPresent = true;

    // The print dialog confirms when printFile is set: the printer then writes a PDF there.
    QString printFile;
    int printCalls = 0;
    int copiesAtPrintDialog = 0;  // the printer's copies count as the dialog opened
    int setUpCalls = 0;
    QPrinter* printDialogPrinter = nullptr;
    QPrinter* setUpDialogPrinter = nullptr;

    // Export save dialogs answer exportAnswer (none: cancelled) and set the anonymize box to
    // exportAnonymize (and the box that keeps typed texts to exportKeepTexts); the progress
    // dialog's Cancel is pressed after cancelExportAfter reports (never when negative).
    std::optional<QString> exportAnswer;
    bool exportAnonymize = false;
    bool exportKeepTexts = false;
    bool exportOfferedAnonymize = false;  // the last export dialog had the check box
    bool anonymizeAsOffered = false;      // the check box's state as that dialog opened
    int exportCalls = 0;
    int cancelExportAfter = -1;
    std::optional<QString> chooseExportFile(QWidget*, const QString& title, const QString& filter,
                                            const QString& suffix, bool* anonymize, bool* keepTexts = nullptr,
                                            bool* studyMarks = nullptr) override;
    // The study marks' box: offered in the last export dialog, and the answer given.
    bool exportOfferedStudyMarks = false;
    bool exportStudyMarks = false;
    std::function<bool(int64_t, int64_t)> exportProgress(QWidget*, const QString& text) override;
    // "as recorded" or "as shown" while a display filter is on: answers asShownAnswer (none:
    // cancelled) and counts the questions.
    std::optional<bool> asShownAnswer = false;
    int asShownCalls = 0;
    std::optional<bool> chooseExportAsShown(QWidget*) override {
        ++asShownCalls;
        return asShownAnswer;
    }
    // Text prompts (a marker's text) answer textAnswer; none: cancelled.
    std::optional<QString> textAnswer;
    std::optional<QString> askText(QWidget*, const QString&, const QString&, const QString&) override {
        return textAnswer;
    }
};

// A shown main window at its start size with the fake dialogs, and a folder for export files.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class Control>
    Control* child(const char* name) const {
        Control* control = window->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Writes the builder's bytes (cut to `keepBytes` when given) into the temporary folder.
    QString writeFile(const ExportFileBuilder& builder, const QString& name, std::size_t keepBytes = 0) const;
    // A file of `channels` named channels with constant samples and colour names.
    static ExportFileBuilder leadsFile(const std::vector<std::string>& names, int samples,
                                       const std::vector<std::string>& colours = {});
    // File, Open answered with path.
    void open(const QString& path);
    // Resizes the window and waits until the window has taken the size.
    void resizeWindow(QSize size);

    QTemporaryDir folder;
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<TSDIAppForm> window;
    FakeDialogs* dialogs = nullptr;
};

}  // namespace velundia::testing
