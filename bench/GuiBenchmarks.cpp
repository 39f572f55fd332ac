// What the user waits for in the window itself: a scroll step from the scroll bar to the trace
// box's picture in the window's backing store (at device pixel ratio 1 and 2), and File > Open
// of a full-size file to the first whole picture. The window runs under the offscreen platform.
#include "app/Dialogs.h"
#include "app/PictureBox.h"
#include "app/MarkersWindow.h"
#include "app/SDIMain.h"
#include "app/WindowMarks.h"
#include "bench/BenchScene.h"
#include "bench/MemoryFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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

// Answers the open dialog with one path; every other dialog is cancelled.
class AnsweringDialogs final : public Dialogs {
public:
    explicit AnsweringDialogs(QString path) : path_(std::move(path)) {}
    std::optional<QString> chooseOpenFile(QWidget*, const QString&) override { return path_; }
    void chooseSaveFile(QWidget*, const QString&) override {}
    void showMessage(QWidget*, QMessageBox::Icon, const QString&, const QString& text) override {
        message = text;
    }
    bool chooseColour(QWidget*, QColor&) override { return false; }
    bool confirmPrint(QWidget*, QPrinter&) override { return false; }
    bool setUpPrinter(QWidget*, QPrinter&) override { return false; }
    bool printerInstalled() override { return false; }
    QString message;

private:
    QString path_;
};

struct Window {
    std::unique_ptr<TSDIAppForm> form;
    AnsweringDialogs* dialogs = nullptr;
};

Window makeWindow(const QString& openPath) {
    Window w;
    w.form = std::make_unique<TSDIAppForm>();
    auto dialogs = std::make_unique<AnsweringDialogs>(openPath);
    w.dialogs = dialogs.get();
    w.form->setDialogs(std::move(dialogs));
    w.form->show();
    QCoreApplication::processEvents();
    return w;
}

// Grows the window until its trace box has the given size (the frame around it is fixed).
bool sizeTraceBox(TSDIAppForm& form, PictureBox& box, QSize size) {
    for (int attempt = 0; attempt < 4 && box.size() != size; ++attempt) {
        form.resize(form.size() + (size - box.size()));
        QCoreApplication::processEvents();
    }
    return box.size() == size;
}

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

// 10,000 markers as on a one-hour recording at 1000 frames a second: one every 360 frames.
std::vector<EventMark> hourOfMarkers() {
    std::vector<EventMark> marks;
    for (int i = 0; i < 10000; ++i) marks.push_back({int64_t{i} * 360, 0, "extrasystole"});
    return marks;
}

void scrollStep(benchmark::State& state, bool markers = false) {
    const LoadedRecording& loaded = loadedRecording(StepLeads, MaxSamples);
    const MemoryFile file(loaded.bytes);
    Window w = makeWindow(QString::fromStdString(file.path()));
    w.form->FileOpen1Execute(nullptr);
    auto* box = w.form->findChild<PictureBox*>(QStringLiteral("PaintBox1"));
    auto* scroll = w.form->findChild<QScrollBar*>(QStringLiteral("ScrollBarX"));
    auto* pages = w.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!file.ok() || !w.dialogs->message.isEmpty() || !box || !scroll || !pages) {
        state.SkipWithError("the window did not open the file");
        return;
    }
    // Every lead shown, each marked in the lead list as a user would.
    if (auto* list = w.form->findChild<QListWidget*>(QStringLiteral("CheckListBox1"))) {
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            list->item(row)->setCheckState(Qt::Checked);
        }
    }
    pages->setCurrentIndex(2);  // the trace box page
    QCoreApplication::processEvents();
    if (!sizeTraceBox(*w.form, *box, QSize(BoxWidth, BoxHeight))) {
        state.SkipWithError("the trace box did not take its size");
        return;
    }
    measureNineteen(*w.form);
    if (markers) w.form->marks().assignMarks(hourOfMarkers());
    box->repaint();
    state.SetLabel(QStringLiteral("%1 leads, %2 measurements, ratio %3")
                       .arg(w.form->recording().shownCount)
                       .arg(w.form->measurements().count)
                       .arg(box->devicePixelRatioF())
                       .toStdString());
    // Timed by hand, so that the step at both ratios is one kind of benchmark (see below).
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int next = scroll->value() + scroll->singleStep();
        scroll->setValue(next > scroll->maximum() ? 0 : next);
        box->repaint();  // painted into the backing store now, not at the next event loop turn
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

// Tool, Markers... with 10,000 markers, then a double-click's jump to the last one in the file.
void gui_markers_open_jump_10000(benchmark::State& state) {
    const LoadedRecording& loaded = loadedRecording(StepLeads, MaxSamples);
    const MemoryFile file(loaded.bytes);
    Window w = makeWindow(QString::fromStdString(file.path()));
    w.form->FileOpen1Execute(nullptr);
    if (auto* pages = w.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) pages->setCurrentIndex(2);
    QCoreApplication::processEvents();
    w.form->marks().assignMarks(hourOfMarkers());
    for (auto _ : state) {
        w.form->marks().showMarkers();
        w.form->marks().markersWindow()->repaint();
        w.form->marks().jumpTo(27);  // frame 9720
        w.form->marks().markersWindow()->hide();
        state.PauseTiming();
        delete w.form->marks().markersWindow();  // the next open makes the window anew
        w.form->marks().forgetMarkersWindow();
        state.ResumeTiming();
    }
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

}  // namespace

}  // namespace velundia::bench
