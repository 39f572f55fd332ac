#include "app/SDIMain.h"
#include "app/WindowMarks.h"

#include "app/Dialogs.h"
#include "app/ForeignFileNotice.h"
#include "app/LeadLists.h"
#include "app/ReadProgressBar.h"
#include "app/SectionNavigator.h"
#include "app/WidgetHelpers.h"
#include "recording/ExportFileCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>

namespace velundia {

namespace {
const char* const OpenDialogFilter = QT_TRANSLATE_NOOP("Dialog", "DATファイル(*.dat)|*.dat|すべてのファイル(*.*)|*.*");
// The reader's word for a file that is no export file (recording/ExportFileCheck), as the window says it.
[[maybe_unused]] const char* const NotAnExportFileText = QT_TRANSLATE_NOOP("Message", "not a LabSystem EP export file");
}  // namespace

// The file is read and checked before anything changes: a file that cannot be opened or is
// refused leaves the recording, the lists, the pages, the caption and the pictures as they were.
void TSDIAppForm::FileOpen1Execute(QObject*) {
    const std::optional<QString> chosen =
        dialogs_->chooseOpenFile(this, QCoreApplication::translate("Dialog", OpenDialogFilter) + foreignOpenFilters());
    if (!chosen) return;
    repaint();  // the place the dialog covered, before the long read
    openPath(*chosen);
}

// The open itself, once a path is chosen: by the dialog, on the command line or by a drop.
void TSDIAppForm::openPath(const QString& path) {
    if (path.isEmpty()) return;

    const std::string localPath = QFile::encodeName(path).toStdString();
    ReadResult result;
    {
        ReadProgressBar progress(ProgressBar1);
        result = ViewSession::read(localPath, progress.reporter());
    }

    if (result.outcome == ReadOutcome::CannotOpen) {
        // The box's words stay; the status bar names the path, which the box does not.
        StatusBar->showMessage(QCoreApplication::translate("Message", "Cannot open %1: %2")
                                   .arg(path, QString::fromStdString(result.reason)));
        // The system's reason on a line of its own: the file may exist and still not open.
        dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Error"),
                              QCoreApplication::translate("Message", "doesn't exist") + QLatin1Char('\n') +
                                  QString::fromStdString(result.reason));
        return;
    }
    if (!result.accepted() || !result.file) {
        dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Error"),
                              QString::fromStdString(result.message));
        return;
    }
    dialogs_->setOpenFolder(QFileInfo(path).absolutePath());  // the next open dialog starts there
    const bool exportFile = readsAsExportHeader(result.file->header);

    CheckBox1->setChecked(false);  // ends move mode through its handler while the old channels are still in place
    {
        const QSignalBlocker comboBlocker(ComboBox1);
        const QSignalBlocker listBlocker(CheckListBox1);
        ComboBox1->clear();
        CheckListBox1->clear();
    }
    sections_->beforeOpen();
    // Move mode already ended above, before the old channels went.
    ViewControls reset = currentControls();
    const std::string shortFile = result.outcome == ReadOutcome::LoadedShort ? result.message : std::string();
    session_.install(std::move(result), localPath, reset);
    sections_->afterOpen();
    marks_->opened();
    fillChannelGrid();
    fillLeadLists(ComboBox1, CheckListBox1, recording(), leads(), reset.overviewLead, reset.listSelection);
    setScrollRangeX();
    ScrollBarX->setValue(reset.firstSample);
    setPageFromCode(0);
    setWindowTitle(path);
    syncDividerCaption();
    // The per-lead controls show the reset values of the lead they act on, without a redraw.
    loadingLeadControls = true;
    showCurrentLeadValues();
    loadingLeadControls = false;

    FillHeaderPage();
    showSheetLeadNotice();
    // The labels come first here: the rows they name are the reset ones.
    redraw({DrawStep::Labels, DrawStep::Traces, DrawStep::Overview, DrawStep::Frame, DrawStep::Overlay});

    if (!shortFile.empty())
        dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Warning"),
                              QString::fromStdString(shortFile));
    foreignFileOpened(*dialogs_, this, session_, [this] {
        marks_->opened();  // the marks as a readings file's would show: list, trace box, strip
        if (!CheckBox3->isChecked()) redraw({DrawStep::Overlay, DrawStep::Overview, DrawStep::Frame});
    });
    // Opened as any file is; then the user learns that what it shows is no recording.
    if (!exportFile)
        dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Warning"),
                              QCoreApplication::translate("Message", NotAnExportFileMessage));
}

}  // namespace velundia
