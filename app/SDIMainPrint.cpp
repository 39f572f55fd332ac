// Output: the printed report, printer set-up and the clipboard copy. None of them changes the
// program's state or redraws anything.
#include "app/SDIMain.h"

#include "app/Dialogs.h"
#include "output/PrintJob.h"
#include "output/PrintReport.h"
#include "output/PrinterChoice.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPrinter>

namespace velundia {

namespace {
// Without a printer the print dialogs have nothing to offer; this says so and where a PDF of
// the page can be made instead.
const char* const NoPrinterText =
    "No printer is installed, so there is nothing to print on.\n\n"
    "Install a printer on this computer to print from here. A PDF of the printed page can be "
    "made with File, Export, PDF report..., or with the companion tool:\n    velundia-cli print FILE --pdf OUT.pdf";

bool sayWhenNoPrinter(Dialogs& dialogs, QWidget* parent, const QString& title) {
    if (dialogs.printerInstalled()) return false;
    dialogs.showMessage(parent, QMessageBox::Information, title, QString::fromUtf8(NoPrinterText));
    return true;
}
}  // namespace

void TSDIAppForm::PrintECGClick(QObject*) {
    if (sayWhenNoPrinter(dialogs(), this, QStringLiteral("Print"))) return;
    // Every print starts at one copy, whatever was chosen the time before.
    printer().setCopyCount(1);
    if (dialogs().confirmPrint(this, printer())) PrintReport();
}

void TSDIAppForm::PrintSetup1Click(QObject*) {
    if (sayWhenNoPrinter(dialogs(), this, QStringLiteral("Printer Setup"))) return;
    // What is confirmed there stays on the printer the print dialog uses; a cancelled set-up
    // leaves it as it was, whatever the dialog touched while it was open.
    const PrinterChoice before = choiceOf(printer());
    if (!dialogs().setUpPrinter(this, printer())) restoreChoice(printer(), before);
}

void TSDIAppForm::Copy1Click(QObject*) {
    // The traces as last rendered: the measurements live only on the OverlaySurface and the
    // lead names are controls of their own, so neither is on the copy.
    if (!surfacesExist()) return;
    QGuiApplication::clipboard()->setImage(session_.traceSurface()->toImage());
}

void TSDIAppForm::PrintLeadNameClick(QObject*) { flipCheck(PrintLeadName); }

// A printer that cannot start or finish the job throws; the error leaves the handler and the
// application shows it.
void TSDIAppForm::PrintReport() {
    if (paperScale()) return printPageOn(printer());
    const ViewControls controls = currentControls();
    printReportJob(printer(), windowTitle().toStdString(),
                   PrintInputs{{session_.recording(), session_.leads(), session_.settings(), controls},
                               PrintLeadName->isChecked()});
}

}  // namespace velundia
