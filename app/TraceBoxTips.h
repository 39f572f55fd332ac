#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QEvent;
class QWidget;

namespace velundia {

// The trace box's tooltips: the readings' parts that have something to say at a point of the box
// (a shortened mark text, a filter's edge band) are asked in the order they were added; the first
// that answers shows its text. Where none answers the box shows no tooltip, as it always has.
class TraceBoxTips final : public QObject {
public:
    // The text at box pixel (x, y), empty when the source has nothing there.
    using Source = std::function<std::string(int x, int y)>;

    // Adds a source to the box's tips, made at the first one; the box owns them.
    static void add(QWidget* box, Source source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TraceBoxTips(QWidget* box);

    QWidget* box_;
    std::vector<Source> sources_;
};

}  // namespace velundia
