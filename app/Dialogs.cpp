#include "app/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace velundia {

namespace {
// The program writes nothing, so its file dialogs cannot make, rename or delete files or folders
// either; Qt's own dialog honours that on every desktop.
void makeBrowseOnly(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
}

// Gives the keyboard back to the window that opened a dialog. A window manager does this by
// itself; on a bare display the keyboard would otherwise stay with no window at all.
void returnKeyboard(QWidget* parent) {
    if (parent) parent->activateWindow();
}
}  // namespace

void keepDialogStateInMemory() {
    // Qt's dialogs keep their state in the user's "QtProject" settings, which they read when made
    // and write when destroyed. Settings of the user scope are pointed below a device, where no
    // file can be made or found, not even by root: every such read finds nothing and every write
    // fails before a file is opened, so the dialogs keep their state in memory only.
    static const bool redirected = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, nowhere);
        return true;
    }();
    (void)redirected;
}

QtDialogs::QtDialogs() { keepDialogStateInMemory(); }

QString qtFilterFromPairs(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses at the end of an entry.
        const QString tail = QLatin1Char('(') + patterns + QLatin1Char(')');
        entries << (description.endsWith(tail) ? description : description + QLatin1Char(' ') + tail);
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<QString> QtDialogs::chooseOpenFile(QWidget* parent, const QString& filter) {
    QFileDialog dialog(parent);
    makeBrowseOnly(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a name that does not exist is accepted
    const QString qtFilter = qtFilterFromPairs(filter);
    dialog.setNameFilter(qtFilter);
    dialog.selectNameFilter(qtFilter.section(QStringLiteral(";;"), 0, 0));
    if (!openFolder_.isEmpty()) dialog.setDirectory(openFolder_);
    const int answer = dialog.exec();
    returnKeyboard(parent);
    if (answer != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void QtDialogs::chooseSaveFile(QWidget* parent, const QString& filter) {
    QFileDialog dialog(parent);
    makeBrowseOnly(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(qtFilterFromPairs(filter));
    dialog.exec();
    returnKeyboard(parent);
}

void QtDialogs::showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
    returnKeyboard(parent);
}

bool QtDialogs::chooseColour(QWidget* parent, QColor& colour) {
    const QColor chosen = QColorDialog::getColor(colour, parent);
    returnKeyboard(parent);
    if (!chosen.isValid()) return false;
    colour = chosen;
    return true;
}

bool QtDialogs::confirmPrint(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    // One whole page on a printer: no page range, no selection, and no printing to a file,
    // since the program writes no files.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    const int answer = dialog.exec();
    returnKeyboard(parent);
    return answer == QDialog::Accepted;
}

// The print dialog in a set-up role: the user picks the printer and, under its properties, the
// paper and orientation; confirming keeps them on the printer and prints nothing.
bool QtDialogs::setUpPrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("Dialog", "Printer Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok))
            confirm->setText(QCoreApplication::translate("Dialog", "OK"));
    }
    const int answer = dialog.exec();
    returnKeyboard(parent);
    return answer == QDialog::Accepted;
}

std::optional<QString> Dialogs::chooseExportFile(QWidget*, const QString&, const QString&, const QString&, bool*, bool*,
                                                 bool*) {
    return std::nullopt;
}

std::function<bool(int64_t, int64_t)> Dialogs::exportProgress(QWidget* parent, const QString& text) {
    // Shown only when an export takes long enough to need it.
    auto dialog =
        std::make_shared<QProgressDialog>(text, QCoreApplication::translate("Dialog", "Cancel"), 0, 1000, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(500);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    return [dialog](int64_t done, int64_t total) {
        dialog->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
        QApplication::processEvents();
        return !dialog->wasCanceled();
    };
}

std::optional<QString> Dialogs::askText(QWidget*, const QString&, const QString&, const QString&) {
    return std::nullopt;
}

int textDialogWidth(int titleWidth) { return std::max(320, titleWidth * 3 / 2 + 160); }

std::optional<QString> QtDialogs::askText(QWidget* parent, const QString& title, const QString& label,
                                          const QString& initial) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    // A title bar elides a title longer than the dialog is wide: room for the whole title in the
    // bar's own (often larger, bold) font beside its buttons.
    // (The dialog's layout sets its least size, so the line is made as wide.)
    if (auto* line = dialog.findChild<QLineEdit*>())
        line->setMinimumWidth(textDialogWidth(QFontMetrics(dialog.font()).horizontalAdvance(title)));
    const bool ok = dialog.exec() == QDialog::Accepted;
    returnKeyboard(parent);
    if (!ok) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogs::chooseExportFile(QWidget* parent, const QString& title, const QString& filter,
                                                   const QString& suffix, bool* anonymize, bool* keepTexts,
                                                   bool* studyMarks) {
    // Qt's own dialog asks before an existing file is replaced; it still makes no folders.
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(qtFilterFromPairs(filter));
    dialog.setDefaultSuffix(suffix);
    QCheckBox* anonymous = nullptr;
    if (anonymize) {
        anonymous = new QCheckBox(
            QCoreApplication::translate("Dialog", "Anonymize: leave out name, ID, birth date and study date"), &dialog);
        anonymous->setObjectName(QStringLiteral("ExportAnonymize"));
        anonymous->setChecked(*anonymize);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(anonymous, grid->rowCount(), 0, 1, grid->columnCount());
    }
    QCheckBox* typed = nullptr;
    if (anonymous && keepTexts) {
        typed = new QCheckBox(
            QCoreApplication::translate("Dialog", "Keep the texts typed for markers and intervals (check them first)"),
            &dialog);
        typed->setObjectName(QStringLiteral("ExportKeepTexts"));
        typed->setChecked(*keepTexts);
        typed->setEnabled(anonymous->isChecked());
        QObject::connect(anonymous, &QCheckBox::toggled, typed, &QCheckBox::setEnabled);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(typed, grid->rowCount(), 0, 1, grid->columnCount());
    }
    QCheckBox* marks = nullptr;
    if (studyMarks) {
        marks = new QCheckBox(
            QCoreApplication::translate("Dialog", "The study analysis's marks (stimuli, A, H, V) as annotations"),
            &dialog);
        marks->setObjectName(QStringLiteral("ExportStudyMarks"));
        marks->setChecked(*studyMarks);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(marks, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const int answer = dialog.exec();
    returnKeyboard(parent);
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    if (marks) *studyMarks = marks->isChecked();
    if (anonymous) *anonymize = anonymous->isChecked();
    if (typed) *keepTexts = typed->isChecked() && anonymous->isChecked();
    return dialog.selectedFiles().first();
}
std::optional<bool> QtDialogs::chooseExportAsShown(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("Message", "Export"),
                    QCoreApplication::translate("Message", "Display filters are on. Write the recording"),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ExportFormQuestion"));
    QPushButton* recorded =
        box.addButton(QCoreApplication::translate("Message", "as recorded"), QMessageBox::AcceptRole);
    QPushButton* shown =
        box.addButton(QCoreApplication::translate("Message", "as shown (filters applied)"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(recorded);
    box.exec();
    returnKeyboard(parent);
    if (box.clickedButton() == shown) return true;
    if (box.clickedButton() == recorded) return false;
    return std::nullopt;
}

bool QtDialogs::printerInstalled() { return !QPrinterInfo::availablePrinters().isEmpty(); }

}  // namespace velundia
