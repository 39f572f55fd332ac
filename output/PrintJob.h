#pragma once

#include "output/PrintReport.h"

#include <optional>
#include <string>

class QPainter;
class QPrinter;

namespace velundia {

// One print job of one page on a printer (or Qt's PDF engine): sets the job title from the
// window caption (or to documentTitle when one is given: a PDF file's), begins the document,
// PrintReport, ends the document.
// Throws std::runtime_error with the reason when the printer cannot start the job.
void printReportJob(QPrinter& printer, const std::string& caption, const PrintInputs& inputs,
                    const std::optional<std::string>& documentTitle = std::nullopt);

// The page body on a painter that has begun on a page: PrintReport, clipped to the device's
// printable area. Qt's PDF engine does not clip there, and the ruler's ticks run past it.
void printPageBody(QPainter& painter, const PrintInputs& inputs);

}  // namespace velundia
