/*
 * Runs one print job on a QPrinter: it names the document, begins a painter, draws the report page
 * clipped to the canvas size, then any further pages, and ends the painter. Each printer step that
 * fails throws std::runtime_error with jobFailure's text.
 */
#include "output/PrintJob.h"

#include "output/PrinterCanvas.h"

#include <QPainter>
#include <QPrinter>
#include <QRect>
#include <QString>

#include <stdexcept>

namespace velundia {

namespace {

// A job sent to a file names that file in the reason; otherwise it names the printer.
std::string jobFailure(const QPrinter& printer, const char* what) {
    const QString file = printer.outputFileName();
    if (!file.isEmpty()) return std::string(what) + ": cannot write " + file.toStdString();
    return std::string(what) + " on the printer \"" + printer.printerName().toStdString() + "\"";
}

}  // namespace

void printMorePages(QPainter& painter, QPrinter& printer, const MorePages& morePages) {
    if (!morePages) return;
    // The first page's clip and transform stay behind on it.
    painter.setClipping(false);
    painter.resetTransform();
    // The new page comes before morePages draws, so that it starts on a fresh page. A failure of
    // either throws.
    if (!printer.newPage() || !morePages(painter, printer))
        throw std::runtime_error(jobFailure(printer, "The pages after the first could not be printed"));
}

void printReportJob(QPrinter& printer, const std::string& caption, const PrintInputs& inputs,
                    const std::optional<std::string>& documentTitle, const MorePages& morePages) {
    printer.setDocName(QString::fromStdString(documentTitle ? *documentTitle : printJobTitle(caption)));
    QPainter painter;
    // Nothing has been drawn when begin fails.
    if (!painter.begin(&printer)) throw std::runtime_error(jobFailure(printer, "The print job could not be started"));
    printPageBody(painter, inputs);
    printMorePages(painter, printer, morePages);
    if (!painter.end()) throw std::runtime_error(jobFailure(printer, "The print job could not be finished"));
}

void printPageBody(QPainter& painter, const PrintInputs& inputs) {
    PrinterCanvas page(painter);
    // The clip spans the canvas's width and height from the origin.
    painter.setClipRect(QRect(0, 0, page.width(), page.height()));
    PrintReport(page, inputs);
}

}  // namespace velundia
