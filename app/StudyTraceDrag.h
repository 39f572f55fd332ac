#pragma once

#include "analysis/StudyCorrections.h"
#include "readings/TraceMarks.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace velundia {

// The study analysis's marks corrected on the main window's traces: with Ctrl held, the left
// button drags a mark along its row to where the reader sees it, the right button removes it.
// Only a press on a mark is taken (within a few pixels of its tick, on its row); every other
// press, and every press while no marks are shown, goes on to the trace box as always.
class StudyTraceDrag final : public QObject {
public:
    // scene: the marks as the trace box shows them now (none while the analysis is not shown);
    // correct: a mark of kind at frame `at` goes to `to` (none: removed).
    using Scene = std::function<TraceMarksScene()>;
    using Correct = std::function<void(analysis::MarkKind, int64_t at, std::optional<int64_t> to)>;
    StudyTraceDrag(QWidget& box, Scene scene, Correct correct);

    // The kind of a mark as the traces show it.
    static analysis::MarkKind kindOf(const TraceMark& mark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Scene scene_;
    Correct correct_;
    std::optional<TraceMark> dragged_;
    TraceMarksScene draggedIn_;
};

}  // namespace velundia
