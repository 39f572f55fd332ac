#pragma once

#include "analysis/StudyCorrections.h"

#include <QChartView>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QScatterSeries;

namespace velundia {

// The His lead view of the study analysis: the chart of one beat with its marks, each of which
// the reader drags to where the deflection is (left button), removes or accepts (the context
// menu on the mark) or adds (the context menu elsewhere: A, H, V or a stimulus at that time).
class StudyBeatView final : public QChartView {
public:
    struct Mark {
        analysis::MarkKind kind = analysis::MarkKind::A;
        int64_t frame = 0;
        QScatterSeries* point = nullptr;  // the series that draws it
    };
    // kind, the mark's frame (none: added), where it goes (none: removed).
    using Correct = std::function<void(analysis::MarkKind, std::optional<int64_t>, std::optional<int64_t>)>;

    explicit StudyBeatView(QWidget* parent);
    void setCorrect(Correct correct) { correct_ = std::move(correct); }
    // The chart shown holds ms from frame `centre` at `rate` along x; its marks.
    void setMarks(int64_t centre, double rate, std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return marks_; }
    // The frame under a position of the view.
    int64_t frameAt(const QPointF& position) const;
    // The mark within a few pixels of a position, -1 when none.
    int markAt(const QPointF& position) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Correct correct_;
    int64_t centre_ = 0;
    double rate_ = 1000;
    std::vector<Mark> marks_;
    int dragged_ = -1;
};

}  // namespace velundia
