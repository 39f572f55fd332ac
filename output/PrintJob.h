#pragma once

#include "output/PrintReport.h"

#include <functional>
#include <optional>
#include <string>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace velundia {

// Pages a job prints after its page (a study analysis's), on a fresh page of the device the
// painter has begun on; false when they cannot be drawn.
using MorePages = std::function<bool(QPainter&, QPagedPaintDevice&)>;

// Begins a new page on the painter's printer and draws morePages there, when there are any.
// Throws std::runtime_error when they cannot be drawn.
void printMorePages(QPainter& painter, QPrinter& printer, const MorePages& morePages);

// One print job of one page on a printer (or Qt's PDF engine): sets the job title from the
// window caption (or to documentTitle when one is given: a PDF file's), begins the document,
// PrintReport, morePages when given, ends the document.
// Throws std::runtime_error with the reason when the printer cannot start the job.
void printReportJob(QPrinter& printer, const std::string& caption, const PrintInputs& inputs,
                    const std::optional<std::string>& documentTitle = std::nullopt, const MorePages& morePages = {});

// The page body on a painter that has begun on a page: PrintReport, clipped to the device's
// printable area. Qt's PDF engine does not clip there, and the ruler's ticks run past it.
void printPageBody(QPainter& painter, const PrintInputs& inputs);

}  // namespace velundia
