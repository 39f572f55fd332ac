#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QString>

namespace velundia {

// What the printer dialogs let the user choose on the shared printer: which printer (or file),
// paper, orientation and margins, copies and their order, sides, colour and paper source.
struct PrinterChoice {
    QPrinter::OutputFormat outputFormat = QPrinter::NativeFormat;
    QString printerName;
    QString outputFileName;
    QPageLayout pageLayout;
    int copyCount = 1;
    bool collateCopies = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::PageOrder pageOrder = QPrinter::FirstPageFirst;
    QPrinter::PaperSource paperSource = QPrinter::Auto;
};

PrinterChoice choiceOf(const QPrinter& printer);
// Puts a choice taken earlier back on the printer, e.g. when its set-up is cancelled.
void restoreChoice(QPrinter& printer, const PrinterChoice& choice);

}  // namespace velundia
