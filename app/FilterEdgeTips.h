#pragma once

#include <QObject>

#include <functional>
#include <string>

class QEvent;
class QWidget;

namespace velundia {

// The trace box's tooltip over a band of a zero-phase filter's edge: which frames, and why. Asked
// of the view session at the pointer; elsewhere the box shows no tooltip, as before.
class FilterEdgeTips final : public QObject {
public:
    FilterEdgeTips(QWidget* box, std::function<std::string(int x, int y)> tipAt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* box_;
    std::function<std::string(int x, int y)> tipAt_;
};

}  // namespace velundia
