// A one-hour recording of 80 channels (3.6 million frames, 576 MB of frames): opening it and
// drawing the first section, jumping to another section, and the whole-file overview of one lead
// against a plain sequential read of the same bytes. The open and the jump also on the same hour
// exported as EDF+ (bench/EdfTwin), read through the program's EDF reader.
#include "bench/BenchScene.h"
#include "bench/EdfTwin.h"
#include "bench/LongFile.h"
#include "filter/DisplayFilters.h"
#include "recording/Constants.h"
#include "recording/ExportFileBuilder.h"
#include "recording/ExportReader.h"
#include "recording/OverviewColumns.h"
#include "recording/SecondCore.h"
#include "recording/SectionReader.h"
#include "view/RasterSurface.h"
#include "view/TraceRenderer.h"
#include "view/WholeOverview.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velundia::bench {

namespace {

constexpr int ShortFrames = 100000;
constexpr std::size_t ReadBlock = std::size_t{1} << 21;

struct Opened {
    std::unique_ptr<Recording> recording = std::make_unique<Recording>();
    LeadSettings leads;
};

bool openFile(const std::string& path, Opened& opened) {
    ReadResult read = readExportFile(path);
    if (read.outcome != ReadOutcome::Loaded) return false;
    installExportFile(std::move(*read.file), *opened.recording, opened.leads);
    return true;
}

ViewControls stripControls() {
    ViewControls controls;
    controls.overviewLead = 2;
    return controls;
}

// Open, then the first drawing of the window: the traces of the first section and the strip
// (whose columns of the rest of the file come later, from their own pass).
void openAndDraw(benchmark::State& state, const std::string& path, const std::string& otherPath = {}) {
    // The window runs more than one thread (the program's second core among them), and a C
    // library's stream then takes its lock at every call: so does this process.
    inTwoThreads([] {}, [] {});
    const ViewSettings settings;
    const ViewControls controls = stripControls();
    RasterSurface traces(controls.traceWidth, controls.traceHeight);
    RasterSurface strip(controls.stripWidth, controls.stripHeight);
    bool other = false;
    for (auto _ : state) {
        Opened opened;
        other = !other && !otherPath.empty();
        if (!openFile(other ? otherPath : path, opened)) {
            state.SkipWithError("the file was not loaded");
            break;
        }
        RenderTraces(traces, *opened.recording, opened.leads, settings, controls);
        RenderWholeOverview(strip, *opened.recording, opened.leads, controls, nullptr);
        benchmark::DoNotOptimize(traces.pixel(0, 0));
    }
}

void openAndDraw(benchmark::State& state, int frames) {
    const LongFile& file = longFile(frames);
    if (!file.ok()) {
        state.SkipWithError("no temporary file");
        return;
    }
    openAndDraw(state, file.path());
}

void open_long_80x3600000(benchmark::State& state) { openAndDraw(state, HourFrames); }
BENCHMARK(open_long_80x3600000)->Unit(benchmark::kMillisecond);

void open_long_80x100000(benchmark::State& state) { openAndDraw(state, ShortFrames); }
BENCHMARK(open_long_80x100000)->Unit(benchmark::kMillisecond);

// The same hour as EDF+: the first picture as fast as the .dat's is the aim. Every open is of
// a file the reader has not kept (the two names take turns).
void open_long_edf_80x3600000(benchmark::State& state) {
    const EdfTwin& twin = EdfTwin::hour();
    if (!twin.ok()) {
        state.SkipWithError(twin.error().c_str());
        return;
    }
    openAndDraw(state, twin.path(), twin.otherPath());
}
BENCHMARK(open_long_edf_80x3600000)->Unit(benchmark::kMillisecond);

// Another section of the hour read, put into the store and drawn, as Alt+PageDown does: four
// places in turn, or (fresh) a place not read before at every jump.
void sectionJump(benchmark::State& state, const std::string& path, bool fresh = false) {
    inTwoThreads([] {}, [] {});  // as the window, more than one thread (see openAndDraw)
    Opened opened;
    if (!openFile(path, opened)) {
        state.SkipWithError("the file was not loaded");
        return;
    }
    const ViewSettings settings;
    const ViewControls controls = stripControls();
    RasterSurface traces(controls.traceWidth, controls.traceHeight);
    const int64_t starts[] = {1800000, 3590000, 9380, 2718281};
    std::size_t next = 0;
    for (auto _ : state) {
        const int64_t start = fresh ? static_cast<int64_t>(next++ * 611953 % (HourFrames - MaxSamples))
                                    : starts[next++ % std::size(starts)];
        auto samples = std::make_unique<SampleMatrix>();
        const SectionRead read = readSectionFile(path, {}, *opened.recording, start, *samples);
        if (read.outcome != SectionOutcome::Loaded) {
            state.SkipWithError("the section was not loaded");
            break;
        }
        installSection(std::move(*samples), read, start, *opened.recording);
        RenderTraces(traces, *opened.recording, opened.leads, settings, controls);
        benchmark::DoNotOptimize(traces.pixel(0, 0));
    }
}

void section_jump(benchmark::State& state) {
    const LongFile& file = longFile(HourFrames);
    if (!file.ok()) {
        state.SkipWithError("no temporary file");
        return;
    }
    sectionJump(state, file.path());
}
BENCHMARK(section_jump)->Unit(benchmark::kMillisecond);

// Jumps in the hour as EDF+: within 2x of the .dat's is the aim. The reader keeps the frames it
// read lately, so the four places of section_jump come back from memory after their first
// reads (section_jump_edf_back); section_jump_edf goes to a place not read before every time.
void edfJump(benchmark::State& state, bool fresh) {
    const EdfTwin& twin = EdfTwin::hour();
    if (!twin.ok()) {
        state.SkipWithError(twin.error().c_str());
        return;
    }
    sectionJump(state, twin.path(), fresh);
}
void section_jump_edf(benchmark::State& state) { edfJump(state, true); }
void section_jump_edf_back(benchmark::State& state) { edfJump(state, false); }
BENCHMARK(section_jump_edf)->Unit(benchmark::kMillisecond);
BENCHMARK(section_jump_edf_back)->Unit(benchmark::kMillisecond);

// Display filters on every lead: each filter switched on through the store, as Tool, Filters... does.
void filtersOnAll(const char* given, Recording& recording, DisplayFilters& filters) {
    filters.makeCheckpointsBeside(true);  // as the window has them
    LeadFilter filter;
    std::string why;
    parseFilterText(given, 1000, filter, why);
    for (int c = 0; c < recording.channelCount; ++c) filters.setFilter(c, filter, 1000, why);
}

// section_jump with high-pass, low-pass and notch, zero-phase, on all 80 leads: the section's
// filtered values are made from the file (with the frames the filters need around it) when it
// is loaded. The filters' slowest pole sets how much is read around the section.
void sectionJumpFiltered(benchmark::State& state, const char* given) {
    const LongFile& file = longFile(HourFrames);
    Opened opened;
    if (!file.ok() || !openFile(file.path(), opened)) {
        state.SkipWithError("the file was not loaded");
        return;
    }
    const ViewSettings settings;
    const ViewControls controls = stripControls();
    RasterSurface traces(controls.traceWidth, controls.traceHeight);
    DisplayFilters filters;
    filtersOnAll(given, *opened.recording, filters);
    const int64_t starts[] = {1800000, 3590000, 9380, 2718281};
    std::size_t next = 0;
    std::string error;
    // The jumps a reader makes once the filters are on: their checkpoints made.
    filters.applyFromFile(*opened.recording, file.path(), {}, 1000, error);
    filters.waitForCheckpoints();
    for (auto _ : state) {
        const int64_t start = starts[next++ % std::size(starts)];
        auto samples = std::make_unique<SampleMatrix>();
        const SectionRead read = readSectionFile(file.path(), {}, *opened.recording, start, *samples);
        if (read.outcome != SectionOutcome::Loaded) {
            state.SkipWithError("the section was not loaded");
            break;
        }
        installSection(std::move(*samples), read, start, *opened.recording);
        filters.samplesLoaded();
        if (!filters.applyFromFile(*opened.recording, file.path(), {}, 1000, error)) {
            state.SkipWithError("the filters could not be applied");
            break;
        }
        RenderTraces(traces, *opened.recording, opened.leads, settings, controls);
        benchmark::DoNotOptimize(traces.pixel(0, 0));
    }
}

// The intracardiac band with the mains notch: a margin of about 2.7 s around the section.
void section_jump_filtered(benchmark::State& state) { sectionJumpFiltered(state, "hp30,lp250,notch50"); }
BENCHMARK(section_jump_filtered)->Unit(benchmark::kMillisecond);

// The surface ECG's 0.05 Hz high-pass: its pole sets a margin of about 63 s on each side.
void section_jump_filtered_hp005(benchmark::State& state) { sectionJumpFiltered(state, "hp0.05,lp150,notch50"); }
BENCHMARK(section_jump_filtered_hp005)->Unit(benchmark::kMillisecond);

// A filter switched on (or changed) for all 80 leads of a loaded 10 s section, and the redraw:
// each repetition changes the notch, so the section is filtered again every time.
void filter_switch_80x10000(benchmark::State& state) {
    const LongFile& file = longFile(HourFrames);
    Opened opened;
    if (!file.ok() || !openFile(file.path(), opened)) {
        state.SkipWithError("the file was not loaded");
        return;
    }
    const ViewSettings settings;
    const ViewControls controls = stripControls();
    RasterSurface traces(controls.traceWidth, controls.traceHeight);
    DisplayFilters filters;
    filters.samplesLoaded();
    std::string error, why;
    bool fifty = false;
    for (auto _ : state) {
        fifty = !fifty;
        LeadFilter filter;
        parseFilterText(fifty ? "surface-diagnostic" : "hp0.05,lp150,notch60", 1000, filter, why);
        for (int c = 0; c < Channels; ++c) filters.setFilter(c, filter, 1000, why);
        if (!filters.applyFromFile(*opened.recording, file.path(), {}, 1000, error)) {
            state.SkipWithError("the filters could not be applied");
            break;
        }
        RenderTraces(traces, *opened.recording, opened.leads, settings, controls);
        benchmark::DoNotOptimize(traces.pixel(0, 0));
    }
}
BENCHMARK(filter_switch_80x10000)->Unit(benchmark::kMillisecond);

// A scroll step of the same section with every lead filtered: the store holds the shown values,
// so the step draws exactly as without filters.
void scroll_step_filtered(benchmark::State& state) {
    const LongFile& file = longFile(HourFrames);
    Opened opened;
    if (!file.ok() || !openFile(file.path(), opened)) {
        state.SkipWithError("the file was not loaded");
        return;
    }
    const bool filtered = state.range(0) != 0;
    DisplayFilters filters;
    filtersOnAll("hp0.05,lp150,notch50", *opened.recording, filters);
    std::string error;
    filters.samplesLoaded();
    if (filtered && !filters.applyFromFile(*opened.recording, file.path(), {}, 1000, error)) {
        state.SkipWithError("the filters could not be applied");
        return;
    }
    filters.waitForCheckpoints();  // the pass beside the window is not the step's work
    const ViewSettings settings;
    ViewControls controls = stripControls();
    RasterSurface traces(controls.traceWidth, controls.traceHeight);
    int step = 0;
    for (auto _ : state) {
        controls.firstSample = (step++ % 50) * 20;
        RenderTraces(traces, *opened.recording, opened.leads, settings, controls);
        benchmark::DoNotOptimize(traces.pixel(0, 0));
    }
}
BENCHMARK(scroll_step_filtered)->Arg(0)->Arg(1)->ArgNames({"filtered"})->Unit(benchmark::kMillisecond);

// The strip's columns of one lead over the whole hour (the file in the page cache after the
// first repetition).
void overview_whole_3600000(benchmark::State& state) {
    const LongFile& file = longFile(HourFrames);
    Opened opened;
    if (!file.ok() || !openFile(file.path(), opened)) {
        state.SkipWithError("the file was not loaded");
        return;
    }
    const SectionLayout layout = sectionLayout(*opened.recording, file.bytes());
    for (auto _ : state) {
        const OverviewColumns columns = computeOverviewColumnsFromFile(file.path(), {}, layout, 2, 643);
        if (!columns.complete) {
            state.SkipWithError("the pass did not end");
            break;
        }
        benchmark::DoNotOptimize(columns.high.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.bytes());
}
BENCHMARK(overview_whole_3600000)->Unit(benchmark::kMillisecond);

// The floor for the overview: the same bytes read front to back in the same blocks, nothing done with them.
void plain_read_3600000(benchmark::State& state) {
    const LongFile& file = longFile(HourFrames);
    if (!file.ok()) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::vector<char> block(ReadBlock);
    for (auto _ : state) {
        std::ifstream in(file.path(), std::ios::binary);
        int64_t total = 0;
        while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) total += in.gcount();
        if (total != file.bytes()) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.bytes());
}
BENCHMARK(plain_read_3600000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace velundia::bench
