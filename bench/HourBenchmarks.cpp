// What the reader of a one-hour 80-lead recording waits for in the window, with and without display
// filters: the switch of the surface preset and a 50 Hz notch on every lead (Tool, Filters..., OK)
// to the trace box drawn, and the jumps to another section (Alt+PageDown, a click on the overview
// strip, a double-click in the markers window) to the trace box drawn. Beside the switch: the
// program's CPU (every thread) from the OK until it is idle again, and its peak memory.
#include "app/MarkersWindow.h"
#include "app/PictureBox.h"
#include "app/SDIMain.h"
#include "app/WindowMarks.h"
#include "bench/BenchWindow.h"
#include "bench/LongFile.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

namespace velundia::bench {

namespace {

constexpr int HourBoxWidth = 1920;
constexpr int HourBoxHeight = 1080;

double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The process's peak resident memory in MB since the last reset (VmHWM).
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// Starts the peak anew from what the process holds now (Linux: 5 to clear_refs).
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// Answers Tool, Filters... once it is up: the surface preset and a 50 Hz notch on every lead, or
// every filter off; `pressed` is set right before OK is clicked.
void answerFilters(bool on, std::chrono::steady_clock::time_point& pressed, double& cpuAtPress) {
    QTimer::singleShot(0, [on, &pressed, &cpuAtPress] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* button = dialog->findChild<QPushButton*>(on ? "FilterPreset0" : "FilterAllOff")) button->click();
        if (auto* table = dialog->findChild<QTableWidget*>("FilterTable"); table && on) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (auto* box = qobject_cast<QComboBox*>(table->cellWidget(r, c)); box && box->findText("60") >= 0)
                        box->setCurrentText(QStringLiteral("50"));  // the notch's column offers 50 and 60
        }
        cpuAtPress = processCpuSeconds();
        pressed = std::chrono::steady_clock::now();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

// Every pass the window started (the strip's, the filters' checkpoints) has ended and its
// results are shown.
void waitUntilIdle(TSDIAppForm& form) {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        form.waitForOverviewColumns();
        form.session().filters().waitForCheckpoints();
    }
    QCoreApplication::processEvents();
}

// The hour open in a window with the trace box at 1920 x 1080, every background pass ended.
struct HourWindow {
    Window w;
    std::string error;
    bool filtered = false;

    // Made at its first use and closed with the application, before the toolkit goes.
    static HourWindow& get() {
        if (!made) {
            made = new HourWindow;
            qAddPostRoutine([] {
                delete made;
                made = nullptr;
            });
        }
        return *made;
    }

    void setFilters(bool on) {
        if (on == filtered) return;
        std::chrono::steady_clock::time_point pressed;
        double cpu = 0;
        answerFilters(on, pressed, cpu);
        w.form->FiltersClick(nullptr);
        waitUntilIdle(*w.form);
        filtered = on;
    }

private:
    static inline HourWindow* made = nullptr;

    HourWindow() {
        const LongFile& file = longFile(HourFrames);
        if (!file.ok()) {
            error = "no temporary file";
            return;
        }
        w = makeWindow(QString::fromStdString(file.path()));
        w.form->FileOpen1Execute(nullptr);
        if (auto* pages = w.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) pages->setCurrentIndex(2);
        QCoreApplication::processEvents();
        if (!sizeTraceBox(*w.form, *w.form->traceBox(), QSize(HourBoxWidth, HourBoxHeight)))
            error = "the trace box did not take its size";
        else if (!w.dialogs->message.isEmpty() || w.form->recording().totalSamples != HourFrames)
            error = "the window did not open the file";
        waitUntilIdle(*w.form);
    }
};

void gui_filter_switch_hour(benchmark::State& state) {
    HourWindow& hour = HourWindow::get();
    if (!hour.error.empty()) {
        state.SkipWithError(hour.error.c_str());
        return;
    }
    TSDIAppForm& form = *hour.w.form;
    hour.setFilters(false);
    resetPeak();
    const double unfilteredPeak = peakMegabytes();
    double cpuToIdle = 0, peak = 0;
    for (auto _ : state) {
        std::chrono::steady_clock::time_point pressed;
        double cpuAtPress = 0;
        answerFilters(true, pressed, cpuAtPress);
        form.FiltersClick(nullptr);  // the store, the labels and the trace box drawn before it returns
        form.traceBox()->repaint();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
        waitUntilIdle(form);
        cpuToIdle = processCpuSeconds() - cpuAtPress;
        peak = std::max(peak, peakMegabytes());
        state.PauseTiming();
        // Every switch the first after an open: nothing of the last one's filtering is kept.
        form.FileOpen1Execute(nullptr);
        waitUntilIdle(form);
        hour.filtered = false;
        state.ResumeTiming();
    }
    state.counters["cpu_to_idle_s"] = cpuToIdle;
    state.counters["peak_mb"] = peak;
    state.counters["unfiltered_peak_mb"] = unfilteredPeak;
    state.SetLabel("one hour, 80 leads: surface preset and notch 50 on every lead");
}
BENCHMARK(gui_filter_switch_hour)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

// Each jump of a kind, timed from the command to the trace box drawn; every one loads a section.
enum class Jump { Section, Strip, Markers };

void jumpOnce(TSDIAppForm& form, Jump kind, int round) {
    const bool forward = round % 2 == 0;
    switch (kind) {
        case Jump::Section:
            if (auto* action = form.findChild<QAction*>(forward ? "SectionNext" : "SectionPrevious")) action->trigger();
            break;
        case Jump::Strip: {
            const int x = form.overviewStrip()->width() * (forward ? 7 : 3) / 10;
            form.PaintBox3MouseDown(nullptr, MouseButton::Left, {}, x, 5);
            form.PaintBox3MouseUp(nullptr, MouseButton::Left, {}, x, 5);
            break;
        }
        case Jump::Markers: form.marks().jumpTo(forward ? 1 : 0); break;
    }
    form.traceBox()->repaint();
}

void hourJump(benchmark::State& state, Jump kind, bool filtered) {
    HourWindow& hour = HourWindow::get();
    if (!hour.error.empty()) {
        state.SkipWithError(hour.error.c_str());
        return;
    }
    TSDIAppForm& form = *hour.w.form;
    hour.setFilters(filtered);
    if (kind == Jump::Markers) {
        // Two markers an hour's half apart; the markers window open as the reader has it.
        form.marks().assignMarks({{int64_t{HourFrames} / 5, 0, "early"}, {int64_t{HourFrames} * 4 / 5, 0, "late"}});
        form.marks().showMarkers();
        QCoreApplication::processEvents();
    }
    int round = 0;
    for (auto _ : state) {
        const int64_t before = form.session().recording().sectionStart;
        jumpOnce(form, kind, round++);
        state.PauseTiming();
        waitUntilIdle(form);
        if (form.session().recording().sectionStart == before) {
            state.SkipWithError("the jump did not load another section");
            break;
        }
        state.ResumeTiming();
    }
    if (kind == Jump::Markers) {
        if (MarkersWindow* list = form.marks().markersWindow()) list->hide();
        form.marks().assignMarks({});
    }
}

void gui_section_jump_hour(benchmark::State& state) { hourJump(state, Jump::Section, false); }
void gui_section_jump_hour_filtered(benchmark::State& state) { hourJump(state, Jump::Section, true); }
void gui_strip_jump_hour(benchmark::State& state) { hourJump(state, Jump::Strip, false); }
void gui_strip_jump_hour_filtered(benchmark::State& state) { hourJump(state, Jump::Strip, true); }
void gui_markers_jump_hour(benchmark::State& state) { hourJump(state, Jump::Markers, false); }
void gui_markers_jump_hour_filtered(benchmark::State& state) { hourJump(state, Jump::Markers, true); }
BENCHMARK(gui_section_jump_hour)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(gui_section_jump_hour_filtered)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(gui_strip_jump_hour)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(gui_strip_jump_hour_filtered)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(gui_markers_jump_hour)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(gui_markers_jump_hour_filtered)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// PageDown pressed on the trace box 50 times in a row, handled and painted by the window's event
// loop, through the hour from its start: the steps that reach past the loaded section load the
// next one, filtered or not. The CPU is the whole program's (every thread) per step.
void gui_page_steps_hour(benchmark::State& state) {
    HourWindow& hour = HourWindow::get();
    if (!hour.error.empty()) {
        state.SkipWithError(hour.error.c_str());
        return;
    }
    TSDIAppForm& form = *hour.w.form;
    hour.setFilters(state.range(0) != 0);
    if (auto* action = form.findChild<QAction*>("SectionFirst")) action->trigger();
    waitUntilIdle(form);
    for (auto _ : state) {
        pressKey(form.traceBox(), Qt::Key_PageDown);
        QCoreApplication::processEvents();
    }
    state.SetLabel(std::string(state.range(0) ? "surface preset and notch 50" : "no filter") + ", 80 leads");
}
BENCHMARK(gui_page_steps_hour)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"filtered"})
    ->Iterations(50)
    ->Repetitions(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace velundia::bench
