// gui_study_drag/duration_s:N: one correction in the study analysis's window, timed from the
// release of a dragged H in the His lead view until the window is idle again: the beat's numbers,
// the tables of beats and protocol steps, the curves, the His lead view and the main window's marks
// all follow and are drawn. On the generated S1S2 study as it is once (duration_s:0, 172 s, 12
// leads) and repeated over one hour with 80 channels (duration_s:3600; the budget: under 50 ms).
// Each iteration drags the H of a beat in the middle of the study 20 pixels, the next one back.
#include "app/SDIMain.h"
#include "app/StudyAnalysisWindow.h"
#include "app/StudyBeatView.h"
#include "bench/BenchWindow.h"
#include "bench/MemoryFile.h"
#include "tools/SyntheticStudy.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QChart>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace velundia::bench {

namespace {

// The generated study open in the window with its analysis shown, the His lead view on the beat
// in the middle of the study. Made at its first use, closed with the application.
struct StudyDragScene {
    std::unique_ptr<MemoryFile> file;
    Window w;
    StudyAnalysisWindow* shown = nullptr;
    StudyBeatView* view = nullptr;
    std::size_t beats = 0;
    std::string error;

    static StudyDragScene& get(int durationS) {
        static std::map<int, StudyDragScene*>* made = nullptr;
        if (!made) {
            made = new std::map<int, StudyDragScene*>;
            qAddPostRoutine([] {
                for (auto& [duration, scene] : *made) delete scene;
                delete made;
                made = nullptr;
            });
        }
        StudyDragScene*& scene = (*made)[durationS];
        if (!scene) scene = new StudyDragScene(durationS);
        return *scene;
    }

    // The H of the beat shown, where the view draws it.
    bool markH(StudyBeatView::Mark& h, QPointF& at) const {
        for (const StudyBeatView::Mark& m : view->marks())
            if (m.kind == analysis::MarkKind::H && m.point) {
                h = m;
                at = view->mapFromScene(view->chart()->mapToPosition(m.point->at(0), m.point));
                return true;
            }
        return false;
    }

private:
    explicit StudyDragScene(int durationS) {
        cli::StudyOptions options;
        if (durationS > 0) {
            options.durationS = durationS;
            options.channels = 80;
        }
        {
            const cli::SyntheticStudy study = cli::synthesizeStudy(options);
            file = std::make_unique<MemoryFile>(study.file.bytes());
        }
        w = makeWindow(QString::fromStdString(file->path()));
        w.form->FileOpen1Execute(nullptr);
        auto* item = w.form->findChild<QAction*>(QStringLiteral("StudyAnalysisItem"));
        if (!file->ok() || !w.dialogs->message.isEmpty() || !item) {
            error = "the window did not open the study";
            return;
        }
        item->trigger();
        shown = w.form->findChild<StudyAnalysisWindow*>(QStringLiteral("StudyAnalysisWindow"));
        view = shown ? shown->findChild<StudyBeatView*>(QStringLiteral("StudyBeatView")) : nullptr;
        auto* table = shown ? shown->findChild<QTableWidget*>(QStringLiteral("StudyBeats")) : nullptr;
        if (!view || !table || shown->result().beats.empty()) {
            error = "no study analysis";
            return;
        }
        beats = shown->result().beats.size();
        int row = static_cast<int>(beats / 2);
        while (row < static_cast<int>(beats) && !shown->result().beats[static_cast<std::size_t>(row)].h) ++row;
        table->setCurrentCell(row, 0);
        shown->findChild<QTabWidget*>(QStringLiteral("StudyTabs"))->setCurrentWidget(view);
        QCoreApplication::processEvents();
        StudyBeatView::Mark h;
        QPointF at;
        if (!markH(h, at)) error = "the beat shown has no H";
    }
};

void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void gui_study_drag(benchmark::State& state) {
    StudyDragScene& scene = StudyDragScene::get(static_cast<int>(state.range(0)));
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    QWidget* port = scene.view->viewport();
    double step = 20;
    for (auto _ : state) {
        StudyBeatView::Mark h;
        QPointF at;
        if (!scene.markH(h, at)) {
            state.SkipWithError("the H left the view");
            break;
        }
        const QPointF to = at + QPointF(step, 0);
        mouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(port, QEvent::MouseMove, at + QPointF(step / 2, 0), Qt::LeftButton);
        mouse(port, QEvent::MouseMove, to, Qt::LeftButton);
        const auto released = std::chrono::steady_clock::now();
        mouse(port, QEvent::MouseButtonRelease, to, Qt::NoButton);
        QCoreApplication::processEvents();  // every window drawn as it now stands
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - released).count());
        if (scene.shown->corrections().empty()) {
            state.SkipWithError("the drag made no correction");
            break;
        }
        step = -step;
    }
    state.counters["beats"] = static_cast<double>(scene.beats);
    state.counters["channels"] = static_cast<double>(scene.w.form->recording().channelCount);
}
BENCHMARK(gui_study_drag)
    ->ArgName("duration_s")
    ->Arg(0)
    ->Arg(3600)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace

}  // namespace velundia::bench
