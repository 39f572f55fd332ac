/*
 * Tests the print job on Qt's PDF printer, so no physical printer is needed. The tests check the
 * page size a PrinterCanvas reports, the job title and page count of a printed report, the error
 * thrown when the output file cannot be opened, and that printPageBody keeps all ink inside the
 * printable area. Each test writes into the fixture's temporary folder. Each test prints the same
 * three leads named I, II and III.
 */
#include "output/PrintJob.h"
#include "output/PrinterCanvas.h"

#include "tests/support/TinyRecording.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velundia {
namespace {

using testing::TinyRecording;

class PrintJobTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TinyRecording tiny = TinyRecording::constant({"I", "II", "III"}, 3000, 500);
    ViewSettings settings;
    ViewControls controls;

    // Names are on here (the last field), so the report reserves its left margin for lead names.
    PrintInputs inputs() const { return PrintInputs{*tiny.recording, tiny.leads, settings, controls, true}; }
    // With PDF output and a file name, QPrinter writes a PDF file that the test can read back.
    static void toPdf(QPrinter& printer, const QString& path) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }
};

TEST_F(PrintJobTest, PageSizeIsThePrintableAreaInDeviceDots) {
    QPrinter printer(QPrinter::HighResolution);
    toPdf(printer, dir.filePath("size.pdf"));
    // The printable area in device dots at the printer's own resolution, which is the size a
    // PrinterCanvas must report.
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    QPainter painter(&printer);
    PrinterCanvas page(painter);
    EXPECT_EQ(page.width(), paint.width());
    EXPECT_EQ(page.height(), paint.height());
    EXPECT_GT(page.width(), 3000);  // printer dots, not screen pixels
}

TEST_F(PrintJobTest, WritesOnePageTitledWithTheCaption) {
    QPrinter printer(QPrinter::HighResolution);
    const QString path = dir.filePath("report.pdf");
    toPdf(printer, path);
    // The second argument is the caption that the job title wraps.
    printReportJob(printer, "/data/case.dat", inputs());

    EXPECT_EQ(printer.docName().toStdString(), "VELUNDIA < /data/case.dat > ");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The trailing newline keeps the count from also matching the "/Type /Pages" tree object, so
    // only the one page object is counted.
    EXPECT_EQ(pdf.count("/Type /Page\n"), 1);
}

TEST_F(PrintJobTest, AJobThatCannotStartThrowsItsReason) {
    QPrinter printer(QPrinter::HighResolution);
    // The folder does not exist, so the printer cannot open its output and the job cannot begin.
    toPdf(printer, dir.filePath("missing/dir/report.pdf"));
    try {
        printReportJob(printer, "x", inputs());
        // Reached only if printReportJob returned without throwing.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing/dir/report.pdf"), std::string::npos) << e.what();
    }
}

// The page body as a printer engine without clipping of its own receives it: recorded on a
// device whose size is the printable area, then replayed onto paper with a margin around it.
// Nothing lands in the margin, and within the printable area nothing changes by the clip.
TEST_F(PrintJobTest, ThePageBodyPutsNoInkOutsideThePrintableArea) {
    constexpr int Width = 1240;  // A4's printable area at 150 dots per inch, about
    constexpr int Height = 1754;
    constexpr int Margin = 200;
    // clipped chooses printPageBody; otherwise PrintReport draws on a PrinterCanvas with no clip.
    // The drawing is recorded into a picture the size of the printable area, then replayed at
    // (Margin, Margin) on a white image that stands for the paper.
    const auto paper = [&](bool clipped, bool names) {
        QPicture picture;
        picture.setBoundingRect(QRect(0, 0, Width, Height));
        {
            QPainter painter(&picture);
            const PrintInputs in{*tiny.recording, tiny.leads, settings, controls, names};
            if (clipped) {
                printPageBody(painter, in);
            } else {
                PrinterCanvas page(painter);
                PrintReport(page, in);
            }
        }
        QImage image(Width + 2 * Margin, Height + 2 * Margin, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter onPaper(&image);
        onPaper.drawPicture(Margin, Margin, picture);
        return image;
    };
    const QRect printable(Margin, Margin, Width, Height);
    // Counts non-white pixels outside the printable rectangle, that is, ink in the margin.
    const auto inkOutside = [&](const QImage& image) {
        int dots = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!printable.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255)) ++dots;
        return dots;
    };
    for (const bool names : {false, true}) {
        SCOPED_TRACE(names);
        const QImage before = paper(false, names);
        const QImage after = paper(true, names);
        EXPECT_GT(inkOutside(before), 0);  // the ruler runs past the right edge and the bottom
        EXPECT_EQ(inkOutside(after), 0);
        // Identical pixels inside the printable area show that the clip only removes what lies
        // beyond it.
        EXPECT_EQ(after.copy(printable), before.copy(printable));
    }
}

}  // namespace
}  // namespace velundia
