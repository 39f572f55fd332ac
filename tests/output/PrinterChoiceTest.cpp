/*
 * Captures a QPrinter's settings with choiceOf, changes each of them and the colour mode too, then
 * checks that restoreChoice brings back every captured field.
 */
#include "output/PrinterChoice.h"

#include <QPageSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velundia {
namespace {

// Whatever a dialog changed on the printer, the choice taken before it comes back whole.
TEST(PrinterChoice, ARestoredChoiceUndoesEveryChange) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(dir.filePath("first.pdf"));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 12, 14, 16)));
    printer.setCopyCount(2);
    printer.setCollateCopies(false);
    printer.setPageOrder(QPrinter::LastPageFirst);
    const PrinterChoice before = choiceOf(printer);

    // Each setting gets a value different from the snapshot, so a field that restoreChoice left
    // alone would fail one of the checks below.
    printer.setOutputFileName(dir.filePath("second.pdf"));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(1, 1, 1, 1)));
    printer.setCopyCount(5);
    printer.setCollateCopies(true);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    printer.setColorMode(QPrinter::GrayScale);
    restoreChoice(printer, before);

    const PrinterChoice after = choiceOf(printer);
    // PdfFormat follows from the restored file name ending in .pdf, which Qt turns into PDF
    // output.
    EXPECT_EQ(after.outputFormat, QPrinter::PdfFormat);
    EXPECT_EQ(after.outputFileName, dir.filePath("first.pdf"));
    EXPECT_TRUE(after.pageLayout.isEquivalentTo(before.pageLayout));
    EXPECT_EQ(after.pageLayout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(after.pageLayout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(after.copyCount, 2);
    EXPECT_FALSE(after.collateCopies);
    EXPECT_EQ(after.pageOrder, QPrinter::LastPageFirst);
    // The colour mode was never set before the snapshot, so it is compared with the captured
    // default rather than with a fixed value.
    EXPECT_EQ(after.colorMode, before.colorMode);
}

}  // namespace
}  // namespace velundia
