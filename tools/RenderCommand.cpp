// velundia-cli render: the picture the program's renderers draw, written to the file named by --out.
#include "filter/ShownBytes.h"
#include "session/ViewSession.h"
#include "tools/CommandLine.h"
#include "tools/FilterOption.h"
#include "tools/Commands.h"
#include "tools/GuiSession.h"
#include "tools/OutputFile.h"
#include "tools/ViewOptions.h"
#include "tools/ReadingsOption.h"
#include "tools/ViewScene.h"
#include "view/RasterSurface.h"
#include "view/TwelveLeadSheet.h"

#include <QIODevice>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velundia::cli {

namespace {

constexpr const char* Prefix = "velundia-cli render: ";
constexpr const char* RenderUsage =
    "usage: velundia-cli render FILE --out PICTURE.png|PICTURE.ppm [--size WxH] [--sweep 0.25|0.5|1|2|4] "
    "[--gain 1..50] [--pos N] [--brush 1..5] [--round] [--clip] [--no-ruler] [--shown I,J,...] "
    "[--lead-gain C=STEP] [--clip-width C=W] [--colour C=0xBBGGRR] [--measure X1,X2,Y] [--grey-back] [--axis] "
    "[--overview [--overview-lead I] [--strip WxH]] [--twelve [--cal N=POS]] [--section-start S] "
    "[--filter C=FILTERS ...] [--readings FILE] [--force]";

enum class PictureFormat { Png, Ppm };

struct RenderOptions {
    ViewOptions view;
    std::string out;
    PictureFormat format = PictureFormat::Png;
};

bool endsWith(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The options of `render`, read from a parsed command line; false with a one-line reason.
bool readRenderOptions(const CommandLine& line, RenderOptions& options, std::string& error) {
    if (!readViewOptions(line, options.view, error)) return false;
    if (!line.isSet("out")) {
        error = "--out PICTURE missing";
        return false;
    }
    options.out = line.value("out");
    if (options.out.empty()) {
        error = "--out needs a picture file name";
        return false;
    }
    if (endsWith(options.out, ".png")) {
        options.format = PictureFormat::Png;
    } else if (endsWith(options.out, ".ppm")) {
        options.format = PictureFormat::Ppm;
    } else {
        error = "--out must end in .png or .ppm, not '" + options.out + "'";
        return false;
    }
    if (!options.view.measures.empty() && (options.view.overview || options.view.twelveLead)) {
        error = "--measure marks the trace box; it does not go with --overview or --twelve";
        return false;
    }
    return true;
}

// Draws what the options ask for through the view session, in the program's order, and returns
// the picture to write; null with the reason when the file could not be read for it.
std::unique_ptr<RasterSurface> drawPicture(const RenderOptions& options, ViewScene& scene, std::string& error) {
    const ViewControls& controls = scene.controls;
    ViewSession& session = scene.session;
    // The strip spans the whole file, read once for the strip's lead (as shown) where the store
    // does not hold it all.
    std::string unreadable;
    session.columnsWanted = [&session, &unreadable](const ViewSession::ColumnsWanted& wanted) {
        OverviewColumns columns = computeShownOverviewColumns(session.path(), session.identity(), session.sectionLayout(),
                                                              wanted.channel, wanted.width, wanted.filter);
        if (!columns.complete)
            unreadable = columns.error.empty() ? "the recording could not be read to its end" : columns.error;
        columns.shownAs = wanted.shownAs;
        session.setOverviewColumns(std::move(columns));
    };
    session.rebuildSurfaces(controls, 1, 1);
    if (options.view.overview) {
        // The strip as it stands on screen: the overview copied onto it, then the frame.
        auto strip = std::make_unique<RasterSurface>(controls.stripWidth, controls.stripHeight);
        DrawTargets targets;
        targets.strip = strip.get();
        session.redraw({DrawStep::Overview, DrawStep::Frame}, targets, controls);
        // A strip that stops where the file could not be read would show a recording that ends there.
        if (!unreadable.empty()) {
            error = unreadable;
            return nullptr;
        }
        return strip;
    }
    if (controls.twelveLead) {
        // The sheet, shown in a picture of its own.
        auto sheet = std::make_unique<RasterSurface>(SheetWidth, SheetHeight);
        DrawTargets targets;
        targets.sheet = sheet.get();
        session.redraw({DrawStep::Traces}, targets, controls);
        return sheet;
    }
    // The trace box as the window shows it: the traces, then the measurements on them.
    auto box = std::make_unique<RasterSurface>(controls.traceWidth, controls.traceHeight);
    DrawTargets targets;
    targets.box = box.get();
    session.redraw({DrawStep::Traces, DrawStep::Overlay}, targets, controls);
    return box;
}

}  // namespace

int runRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("render", RenderUsage, "FILE");
    line.add({"out", "PICTURE", "the picture to write, .png or .ppm"});
    addViewOptions(line);
    addFilterOption(line);
    addReadingsOption(line);
    line.add(ForceOption);
    if (const std::optional<int> done = line.parse(args, out, err)) return *done;
    RenderOptions options;
    std::string error;
    if (!readRenderOptions(line, options, error)) return line.usageError(err, error);
    if (const std::optional<int> refused = refuseOutput(line, "--out", options.out, options.view.file, err)) return *refused;

    ViewScene scene;
    const int loaded = loadViewScene(options.view, scene, err);
    if (loaded != ExitOk) return loaded;
    for (const std::string& warning : scene.warnings) err << Prefix << "warning: " << warning << '\n';
    if (const auto wrong = filterLoadedSection(line, scene.session, err)) return *wrong;
    if (const auto refused = readReadingsOption(line, scene.session, err)) return *refused;

    const GuiSession qt;
    const std::unique_ptr<RasterSurface> picture = drawPicture(options, scene, error);
    if (!picture) {
        err << Prefix << options.view.file << ": " << error << '\n';
        return ExitFileProblem;
    }

    const char* format = options.format == PictureFormat::Ppm ? "PPM" : "PNG";
    const QImage& image = picture->image();
    if (const int written = writeOutput(options.out, [&](QIODevice& file) { return image.save(&file, format); }, err);
        written != ExitOk)
        return written;
    // The note goes to stderr: a render writes nothing to standard output, so a full or closed
    // standard output cannot fail a picture that was written.
    err << "wrote " << options.out << ": " << picture->width() << "x" << picture->height() << '\n';
    return ExitOk;
}

}  // namespace velundia::cli
