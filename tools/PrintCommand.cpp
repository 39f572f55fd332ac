#include "output/PrintJob.h"
#include "output/PrintReport.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/GuiSession.h"
#include "tools/ViewOptions.h"
#include "tools/ViewScene.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace velundia::cli {

namespace {

constexpr const char* Prefix = "velundia-cli print: ";
constexpr const char* PrintUsage =
    "usage: velundia-cli print FILE --pdf OUT.pdf [view options] [--twelve] [--no-names] [--page A4|Letter] "
    "[--landscape]";

struct PrintOptions {
    ViewOptions view;
    std::string pdf;
    bool names = true;
    QPageSize::PageSizeId page = QPageSize::A4;
    bool landscape = false;
};

// The options of `print`, read from a parsed command line; false with a one-line reason.
bool readPrintOptions(const CommandLine& line, PrintOptions& options, std::string& error) {
    if (!readViewOptions(line, options.view, error)) return false;
    options.pdf = line.value("pdf");
    options.names = !line.isSet("no-names");
    options.landscape = line.isSet("landscape");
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
    if (options.pdf.empty()) {
        error = "--pdf OUT.pdf is required";
        return false;
    }
    if (namesTheRecording(options.view.file, options.pdf)) {
        error = "--pdf names the recording itself";
        return false;
    }
    return true;
}

}  // namespace

int runPrint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("print", PrintUsage, "FILE");
    line.add({"pdf", "OUT.pdf", "the PDF to write"});
    addViewOptions(line);
    line.add({"no-names", nullptr, "no patient names on the page"});
    line.add({"page", "A4|Letter", "paper size (A4)"});
    line.add({"landscape", nullptr, "landscape orientation"});
    if (const std::optional<int> done = line.parse(args, out, err)) return *done;
    PrintOptions options;
    std::string error;
    if (!readPrintOptions(line, options, error)) return line.usageError(err, error);

    ViewScene scene;
    const int loaded = loadViewScene(options.view, scene, err);
    if (loaded != ExitOk) return loaded;
    for (const std::string& warning : scene.warnings) err << Prefix << "warning: " << warning << '\n';

    const GuiSession qt;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(options.pdf));
    printer.setPageSize(QPageSize(options.page));
    printer.setPageOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    // The window's caption after an open is the file's full path.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(options.view.file, ec);
    const std::string caption = ec ? options.view.file : absolute.string();
    try {
        printReportJob(printer, caption,
                       PrintInputs{scene.recording, scene.leads, scene.settings, scene.controls, options.names});
    } catch (const std::exception& e) {
        err << Prefix << e.what() << '\n';
        return ExitFileProblem;
    }
    return ExitOk;
}

}  // namespace velundia::cli
