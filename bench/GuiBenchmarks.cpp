// What the user waits for in the window itself: a scroll step from the scroll bar to the trace
// box's picture in the window's backing store (at device pixel ratio 1 and 2), the CPU of steps
// through the window, File > Open of a full-size file to the first whole picture, and what an
// open of a one-hour file reads. The window runs under the offscreen platform.
#include "app/PictureBox.h"
#include "app/MarkersWindow.h"
#include "app/SDIMain.h"
#include "app/WindowMarks.h"
#include "app/Startup.h"
#include "bench/BenchScene.h"
#include "bench/BenchWindow.h"
#include "bench/LongFile.h"
#include "bench/MemoryFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QTabWidget>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace velundia::bench {

namespace {

constexpr int BoxWidth = 1920;
constexpr int BoxHeight = 1080;
constexpr int StepLeads = 16;
constexpr const char* StepName = "gui_scroll_step_1920x1080";
constexpr const char* Dpr2Name = "gui_scroll_step_1920x1080_dpr2";

// 19 measurements across the box through the divider button and the mouse handlers.
void measureNineteen(TSDIAppForm& form) {
    for (int i = 0; i < 19; ++i) {
        const int x1 = 30 + 98 * i;
        const int x2 = x1 + 40 + 4 * i;
        form.SpeedButtonS1Click(nullptr);
        form.PaintBox1MouseDown(nullptr, MouseButton::Left, {}, x1, 100);
        form.PaintBox1MouseUp(nullptr, MouseButton::Left, {}, x1, 100);
        form.PaintBox1MouseDown(nullptr, MouseButton::Left, {}, x2, 60 + 45 * i);
        form.PaintBox1MouseUp(nullptr, MouseButton::Left, {}, x2, 60 + 45 * i);
        form.PaintBox1MouseMove(nullptr, {}, BoxWidth - 10, BoxHeight - 10);
    }
}

// The window with a recording of `leads` leads open from an in-memory file, every lead shown,
// the trace box page at 1920 x 1080 and 19 measurements on it: the scene every step benchmark
// steps through.
struct SteppingWindow {
    std::unique_ptr<MemoryFile> file;
    Window w;
    PictureBox* box = nullptr;
    QScrollBar* scroll = nullptr;
    std::string error;
};

SteppingWindow openForSteps(int leads) {
    SteppingWindow s;
    const LoadedRecording& loaded = loadedRecording(leads, MaxSamples);
    s.file = std::make_unique<MemoryFile>(loaded.bytes);
    s.w = makeWindow(QString::fromStdString(s.file->path()));
    s.w.form->FileOpen1Execute(nullptr);
    s.box = s.w.form->findChild<PictureBox*>(QStringLiteral("PaintBox1"));
    s.scroll = s.w.form->findChild<QScrollBar*>(QStringLiteral("ScrollBarX"));
    auto* pages = s.w.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!s.file->ok() || !s.w.dialogs->message.isEmpty() || !s.box || !s.scroll || !pages) {
        s.error = "the window did not open the file";
        return s;
    }
    // Every lead shown, each marked in the lead list as a user would.
    if (auto* list = s.w.form->findChild<QListWidget*>(QStringLiteral("CheckListBox1"))) {
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            list->item(row)->setCheckState(Qt::Checked);
        }
    }
    pages->setCurrentIndex(2);  // the trace box page
    QCoreApplication::processEvents();
    if (!sizeTraceBox(*s.w.form, *s.box, QSize(BoxWidth, BoxHeight))) {
        s.error = "the trace box did not take its size";
        return s;
    }
    measureNineteen(*s.w.form);
    s.box->repaint();
    return s;
}

std::string sceneLabel(const SteppingWindow& s) {
    return QStringLiteral("%1 leads, %2 measurements, ratio %3")
        .arg(s.w.form->recording().shownCount)
        .arg(s.w.form->measurements().count)
        .arg(s.box->devicePixelRatioF())
        .toStdString();
}

// 10,000 markers as on a one-hour recording at 1000 frames a second: one every 360 frames.
std::vector<EventMark> hourOfMarkers() {
    std::vector<EventMark> marks;
    for (int i = 0; i < 10000; ++i) marks.push_back({int64_t{i} * 360, 0, "extrasystole"});
    return marks;
}

void scrollStep(benchmark::State& state, bool markers = false) {
    SteppingWindow s = openForSteps(StepLeads);
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    if (markers) s.w.form->marks().assignMarks(hourOfMarkers());
    state.SetLabel(sceneLabel(s));
    // Timed by hand, so that the step at both ratios is one kind of benchmark (see below).
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int next = s.scroll->value() + s.scroll->singleStep();
        s.scroll->setValue(next > s.scroll->maximum() ? 0 : next);
        s.box->repaint();  // painted into the backing store now, not at the next event loop turn
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Qt takes the device pixel ratio at start-up, so the step at ratio 2 runs in a child of this
// program started with QT_SCALE_FACTOR=2; its median becomes this benchmark's time.
double childMedianMs(const char* benchmarkName) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^%1").arg(QString::fromLatin1(benchmarkName)),
                 QStringLiteral("--benchmark_format=json"), QStringLiteral("--benchmark_repetitions=5"),
                 QStringLiteral("--benchmark_display_aggregates_only=true")});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) return -1;
    const QJsonArray runs = QJsonDocument::fromJson(child.readAllStandardOutput()).object().value("benchmarks").toArray();
    for (const QJsonValue& run : runs) {
        const QJsonObject o = run.toObject();
        if (o.value("aggregate_name").toString() != QLatin1String("median")) continue;
        const double time = o.value("real_time").toDouble();
        const QString unit = o.value("time_unit").toString();
        return unit == "ns" ? time * 1e-6 : unit == "us" ? time * 1e-3 : unit == "s" ? time * 1e3 : time;
    }
    return -1;
}

void gui_scroll_step_1920x1080(benchmark::State& state) { scrollStep(state); }
BENCHMARK(gui_scroll_step_1920x1080)->Unit(benchmark::kMillisecond)->UseManualTime();

void gui_scroll_step_1920x1080_dpr2(benchmark::State& state) {
    if (qApp->devicePixelRatio() == 2.0) {  // the child
        scrollStep(state);
        return;
    }
    static const double ms = childMedianMs(Dpr2Name);
    if (ms <= 0) {
        state.SkipWithError("the run at ratio 2 failed");
        return;
    }
    state.SetLabel("measured in a child at QT_SCALE_FACTOR=2");
    for (auto _ : state) state.SetIterationTime(ms / 1000.0);
}
BENCHMARK(gui_scroll_step_1920x1080_dpr2)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same step with 10,000 markers (5 or 6 in the view) against none.
void gui_scroll_step_no_markers(benchmark::State& state) { scrollStep(state, false); }
BENCHMARK(gui_scroll_step_no_markers)->Unit(benchmark::kMillisecond)->UseManualTime();
void gui_scroll_step_10000_markers(benchmark::State& state) { scrollStep(state, true); }
BENCHMARK(gui_scroll_step_10000_markers)->Unit(benchmark::kMillisecond)->UseManualTime();

// Tool, Markers... with 10,000 markers over a one-hour recording (80 leads at 1000/s), then a
// double-click's jump to a marker in another section of the file: the section is loaded from the
// file and drawn. The jumps alternate between the middle and the end of the hour, so every one of
// them loads a section (a run that did not is reported as an error, not timed as a jump).
void gui_markers_open_jump_10000(benchmark::State& state) {
    const LongFile& file = longFile(HourFrames);
    if (!file.ok()) {
        state.SkipWithError("no temporary file");
        return;
    }
    Window w = makeWindow(QString::fromStdString(file.path()));
    w.form->FileOpen1Execute(nullptr);
    if (auto* pages = w.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) pages->setCurrentIndex(2);
    QCoreApplication::processEvents();
    w.form->waitForOverviewColumns();  // the whole-file pass of the strip is not the jump's work
    QCoreApplication::processEvents();
    w.form->marks().assignMarks(hourOfMarkers());
    std::size_t target = 5000;  // frame 1,800,000; then 9999, frame 3,599,640
    for (auto _ : state) {
        const int64_t before = w.form->session().recording().sectionStart;
        w.form->marks().showMarkers();
        w.form->marks().markersWindow()->repaint();
        w.form->marks().jumpTo(target);
        w.form->traceBox()->repaint();
        w.form->marks().markersWindow()->hide();
        state.PauseTiming();
        if (w.form->session().recording().sectionStart == before) {
            state.SkipWithError("the jump did not load another section");
            return;
        }
        target = target == 5000 ? 9999 : 5000;
        delete w.form->marks().markersWindow();  // the next open makes the window anew
        w.form->marks().forgetMarkersWindow();
        state.ResumeTiming();
    }
    state.SetLabel("one hour, 80 leads: each jump loads a section");
}
BENCHMARK(gui_markers_open_jump_10000)->Unit(benchmark::kMillisecond);

// File > Open of 80 x 10000 in a window of its start size, to the whole window painted.
void gui_open_80x10000(benchmark::State& state) {
    const LoadedRecording& loaded = loadedRecording(80, MaxSamples);
    const MemoryFile file(loaded.bytes);
    Window w = makeWindow(QString::fromStdString(file.path()));
    for (auto _ : state) {
        w.form->FileOpen1Execute(nullptr);
        w.form->repaint();
    }
    if (!file.ok() || !w.dialogs->message.isEmpty() || w.form->recording().loadedSamples != MaxSamples)
        state.SkipWithError("the window did not open the file");
}
BENCHMARK(gui_open_80x10000)->Unit(benchmark::kMillisecond);

// What a user pays for reading through a recording: the CPU of the whole program (every thread)
// for one step, a small step (Right) or a page step (PageDown), pressed on the trace box 50 times
// in a row and handled by the window and its event loop, with 16 and 80 leads. At the end of the
// recording Home goes back to its start, a step of the same kind of redraw. Each repetition is
// 50 steps; the times are per step.
constexpr int StepsInARow = 50;

void gui_steps(benchmark::State& state) {
    const auto leads = static_cast<int>(state.range(0));
    const bool page = state.range(1) != 0;
    SteppingWindow s = openForSteps(leads);
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    state.SetLabel(sceneLabel(s) + (page ? ", page steps" : ", small steps"));
    for (auto _ : state) {
        pressKey(s.box, s.scroll->value() >= s.scroll->maximum() ? Qt::Key_Home : page ? Qt::Key_PageDown : Qt::Key_Right);
        QCoreApplication::processEvents();  // the window paints what the step changed
    }
}
BENCHMARK(gui_steps)
    ->ArgsProduct({{16, 80}, {0, 1}})
    ->ArgNames({"leads", "page"})
    ->Iterations(StepsInARow)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Bytes the program reads when it is started with a one-hour 80-channel file (576 MB), the window
// is made larger and the traces' page shown, and everything it then reads in the background has
// ended, as multiples of the file's size. The strip is laid out at its new width when its page
// comes up: while the strip's pass still runs (late:0) or after it has ended (late:1).
// "read_x_file" is what the program asked the system for (rchar of /proc/self/io: it counts every
// byte read whether it came from the disk or the page cache, so it is the honest count on a
// machine that has the file cached); "disk_x_file" is what came from the disk (read_bytes) with
// the file's cached pages dropped before the start.
struct IoCounts {
    int64_t rchar = -1;
    int64_t readBytes = -1;
};

IoCounts ioCounts() {
    IoCounts counts;
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return counts;
    for (const QByteArray& line : io.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() != 2) continue;
        if (parts[0] == "rchar") counts.rchar = parts[1].trimmed().toLongLong();
        if (parts[0] == "read_bytes") counts.readBytes = parts[1].trimmed().toLongLong();
    }
    return counts;
}

void gui_open_hour_reads(benchmark::State& state) {
    const LongFile& file = longFile(HourFrames);
    if (!file.ok()) {
        state.SkipWithError("no temporary file");
        return;
    }
    const bool late = state.range(0) != 0;
    const QString path = QString::fromStdString(file.path());
    double read = 0, disk = 0;
    Window w;
    for (auto _ : state) {
        w = {};
        w = makeWindow(path, false);
        file.dropCache();
        const IoCounts before = ioCounts();
        startMainWindow(*w.form, path);
        QCoreApplication::processEvents();  // the open runs here
        if (late) w.form->waitForOverviewColumns();
        w.form->resize(w.form->size() + QSize(400, 200));
        QCoreApplication::processEvents();
        if (auto* pages = w.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) pages->setCurrentIndex(2);
        // The window at rest: its events handled and every pass over the file it started ended.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            w.form->waitForOverviewColumns();
        }
        const IoCounts after = ioCounts();
        if (before.rchar < 0 || after.rchar < 0) {
            state.SkipWithError("/proc/self/io cannot be read");
            return;
        }
        read = static_cast<double>(after.rchar - before.rchar) / static_cast<double>(file.bytes());
        disk = before.readBytes < 0 ? -1 : static_cast<double>(after.readBytes - before.readBytes) / file.bytes();
    }
    if (!w.dialogs->message.isEmpty() || w.form->recording().totalSamples != HourFrames)
        state.SkipWithError("the window did not open the file");
    state.counters["read_x_file"] = read;
    state.counters["disk_x_file"] = disk;
}
BENCHMARK(gui_open_hour_reads)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"late"})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace velundia::bench
