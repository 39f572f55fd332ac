/*
 * Turns a recording into a one-page PDF. It reads the options, refuses a bad target before loading
 * anything, loads the view scene, applies filters and readings, and then draws the page while a
 * GuiSession is alive. By default printPageBody draws the page; given a paper speed or gain, a
 * calibrated page is drawn, which can read frames beyond the loaded section through filtered
 * ExportFileFrames. The PDF is built in memory, so it is written in one writeOutput only after
 * drawing has succeeded.
 */
#include "interaction/SamplingRate.h"
#include "filter/FilteredFrames.h"
#include "output/CalibratedPage.h"
#include "output/PrintJob.h"
#include "output/PrinterCanvas.h"
#include "recording/ExportFileFrames.h"
#include "output/PrintReport.h"
#include "tools/CommandLine.h"
#include "tools/FilterOption.h"
#include "tools/ReadingsOption.h"
#include "tools/Commands.h"
#include "tools/GuiSession.h"
#include "tools/OutputFile.h"
#include "tools/ViewOptions.h"
#include "tools/ViewScene.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velundia::cli {

namespace {

constexpr const char* PrintPrefix = "velundia-cli print: ";
constexpr const char* PrintUsage =
    "usage: velundia-cli print FILE --pdf OUT.pdf [view options] [--axis] [--twelve] [--no-names] [--header] "
    "[--anonymize] "
    "[--page "
    "A4|Letter] "
    "[--landscape] [--paper-speed MM_PER_S] [--paper-gain MM_PER_MV] [--filter C=FILTERS ...] [--readings FILE] "
    "[--force]";

// The defaults, an A4 portrait page with lead names and no header, apply when the matching options
// are absent.
struct PrintOptions {
    ViewOptions view;
    std::string pdf;
    bool names = true;
    bool anonymize = false;  // the PDF's title names no file, the page carries no header
    bool header = false;     // the page header: patient, study, clock time, measurements, marks
    QPageSize::PageSizeId page = QPageSize::A4;
    bool landscape = false;
    PaperScale paper;
    bool calibrated = false;  // --paper-speed or --paper-gain given
};

// The options of `print`, read from a parsed command line; false with a one-line reason.
bool readPrintOptions(const CommandLine& line, PrintOptions& options, std::string& error) {
    if (!readViewOptions(line, options.view, error)) return false;
    options.pdf = line.value("pdf");
    options.names = !line.isSet("no-names");
    options.anonymize = line.isSet("anonymize");
    options.header = line.isSet("header");
    options.landscape = line.isSet("landscape");
    // The page name must match exactly, so "a4" or "letter" is refused.
    if (line.isSet("page")) {
        const std::string page = line.value("page");
        if (page == "A4") {
            options.page = QPageSize::A4;
        } else if (page == "Letter") {
            options.page = QPageSize::Letter;
        } else {
            error = "--page must be A4 or Letter, not '" + page + "'";
            return false;
        }
    }
    // Two passes with the same parsing code, first the speed and then the gain. Either one sets
    // calibrated; with only --paper-gain 10, for example, the speed keeps PaperScale's default.
    for (const bool speed : {true, false}) {
        const char* name = speed ? "paper-speed" : "paper-gain";
        if (!line.isSet(name)) continue;
        bool ok = false;
        const double value = QString::fromStdString(line.value(name)).toDouble(&ok);
        if (!ok || !(speed ? isPaperSpeed(value) : isPaperGain(value))) {
            error = std::string("--") + name +
                    (speed ? " must be 12.5, 25, 50, 100 or 200 (mm/s)" : " must be 5, 10 or 20 (mm/mV)");
            return false;
        }
        (speed ? options.paper.mmPerSecond : options.paper.mmPerMillivolt) = value;
        options.calibrated = true;
    }
    // --pdf is checked last, so when both are wrong an earlier option's error is the one reported.
    if (options.pdf.empty()) {
        error = "--pdf OUT.pdf is required";
        return false;
    }
    return true;
}

// The page through Qt's PDF engine into memory, set up as the printer dialog's PDF printer
// (1200 dpi, 10 pt margins). Written to the file afterwards: the engine does not report a
// failed write to its device, a write of finished bytes does.
bool printPdf(const PrintOptions& options, const std::string& title, const PrintInputs& inputs,
              const SamplingRate& rate, FrameSource* file, QByteArray& pdf) {
    // The writer's device is a buffer over pdf, so the engine writes only to memory.
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(options.page));
    writer.setPageOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setTitle(QString::fromStdString(title));
    QPainter painter;
    // If the painter cannot begin on the writer, nothing is drawn and runPrint reports that the
    // page could not be made.
    if (!painter.begin(&writer)) return false;
    if (options.calibrated) {
        PrinterCanvas page(painter);
        // The calibrated inputs are built from the device the page is drawn on, the paper scale,
        // the rate and whether it was assumed, and the filtered file, which is null when the page
        // is not calibrated.
        PrintCalibratedPage(page, inputs, calibratedInputsFor(*painter.device(), options.paper, rate.milliPerSecond, rate.assumed(), file));
    } else {
        printPageBody(painter, inputs);
    }
    // The page counts as made only if ending the painter succeeds.
    return painter.end();
}

}  // namespace

int runPrint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("print", PrintUsage, "FILE");
    line.add({"pdf", "OUT.pdf", "the PDF to write"});
    addViewOptions(line);
    addFilterOption(line);
    addReadingsOption(line);
    line.add({"no-names", nullptr, "no lead names beside the traces"});
    line.add({"header", nullptr, "a header: patient, study, the page's clock time, measurements, markers"});
    line.add({"anonymize", nullptr, "no file name in the PDF's title and no header"});
    line.add({"page", "A4|Letter", "paper size (A4)"});
    line.add({"landscape", nullptr, "landscape orientation"});
    line.add({"paper-speed", "MM_PER_S", "a calibrated page at 12.5, 25, 50, 100 or 200 mm/s"});
    line.add({"paper-gain", "MM_PER_MV", "a calibrated page at 5, 10 or 20 mm/mV"});
    line.add(ForceOption);
    if (const std::optional<int> done = line.parse(args, out, err)) return *done;
    PrintOptions options;
    std::string error;
    if (!readPrintOptions(line, options, error)) return line.usageError(err, error);
    // Checked before any loading, so a refused target costs no reading of the recording.
    if (const std::optional<int> refused = refuseOutput(line, "--pdf", options.pdf, options.view.file, err)) return *refused;

    ViewScene scene;
    const int loaded = loadViewScene(options.view, scene, err);
    if (loaded != ExitOk) return loaded;
    for (const std::string& warning : scene.warnings) err << PrintPrefix << "warning: " << warning << '\n';
    // Filters and readings are applied to the loaded session before any page input is taken from
    // it.
    if (const auto wrong = filterLoadedSection(line, scene.session, err)) return *wrong;
    if (const auto refused = readReadingsOption(line, scene.session, err)) return *refused;

    // The Qt application must exist before QPdfWriter and QPainter are used; it stays alive until
    // runPrint returns.
    const GuiSession qt;
    const ViewSession& session = scene.session;
    const std::string title = pdfDocumentTitle(options.view.file, options.anonymize);
    // inputs keeps a pointer to this local list, which lives until runPrint returns, past the use
    // in printPdf.
    const std::vector<std::string> marks = session.filters().marks(session.recording());
    PrintInputs inputs{session.recording(), session.leads(), session.settings(), scene.controls, options.names,
                       &marks};
    // Set on the session's marks before the header lines below are built from the session.
    scene.session.marks().pageHeader = options.header;
    inputs.overTraces = session.readingsOnPage(scene.controls);
    inputs.headerLines = session.printedPageHeader(scene.controls, options.anonymize);
    inputs.overCalibrated = session.readingsOnCalibratedPage(scene.controls);
    inputs.calibratedHeader = session.calibratedPageHeader(scene.controls, options.anonymize);
    const SamplingRate rate = session.samplingRate();
    // A calibrated page may reach past the loaded section: it reads on from the file.
    std::unique_ptr<ExportFileFrames> file;
    if (options.calibrated) {
        // The file is opened only for a calibrated page; on failure its reason is reported with
        // the file name.
        file = ExportFileFrames::open(session.path(), session.recording().header, error, session.identity());
        if (!file) {
            err << PrintPrefix << options.view.file << ": " << error << '\n';
            return ExitFileProblem;
        }
    }
    // Wraps the file in the session's filter designs for the file's channel count at the filter
    // rate; stays null when no file was opened.
    std::unique_ptr<FilteredFrames> shown =
        file ? std::make_unique<FilteredFrames>(*file, session.filters().designs(file->channelCount(), session.filterRate()))
             : nullptr;
    QByteArray pdf;
    // Reading the file while drawing can throw; it is caught here, before writeOutput, so no PDF
    // file is written.
    try {
        if (!printPdf(options, title, inputs, rate, shown.get(), pdf)) {
            err << PrintPrefix << "the page could not be made\n";
            return ExitFileProblem;
        }
    } catch (const std::exception& e) {  // the page's reading of the file failed; nothing is written
        err << PrintPrefix << options.view.file << ": " << e.what() << '\n';
        return ExitFileProblem;
    }
    return writeOutput(options.pdf, pdf, err);
}

}  // namespace velundia::cli
