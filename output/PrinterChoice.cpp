#include "output/PrinterChoice.h"

namespace velundia {

PrinterChoice choiceOf(const QPrinter& printer) {
    PrinterChoice c;
    c.outputFormat = printer.outputFormat();
    c.printerName = printer.printerName();
    c.outputFileName = printer.outputFileName();
    c.pageLayout = printer.pageLayout();
    c.copyCount = printer.copyCount();
    c.collateCopies = printer.collateCopies();
    c.duplex = printer.duplex();
    c.colorMode = printer.colorMode();
    c.pageOrder = printer.pageOrder();
    c.paperSource = printer.paperSource();
    return c;
}

// A change of printer or format resets the paper and the options to that printer's defaults,
// so those come first and the rest is laid on top.
void restoreChoice(QPrinter& printer, const PrinterChoice& choice) {
    if (printer.outputFileName() != choice.outputFileName) printer.setOutputFileName(choice.outputFileName);
    if (printer.outputFormat() != choice.outputFormat) printer.setOutputFormat(choice.outputFormat);
    if (choice.outputFormat == QPrinter::NativeFormat && printer.printerName() != choice.printerName)
        printer.setPrinterName(choice.printerName);
    printer.setPageLayout(choice.pageLayout);
    printer.setCopyCount(choice.copyCount);
    printer.setCollateCopies(choice.collateCopies);
    printer.setDuplex(choice.duplex);
    printer.setColorMode(choice.colorMode);
    printer.setPageOrder(choice.pageOrder);
    printer.setPaperSource(choice.paperSource);
}

}  // namespace velundia
