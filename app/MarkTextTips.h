#pragma once

#include <QObject>

#include <functional>
#include <string>

class QWidget;

namespace velundia {

// The whole text of a mark whose text the trace box shows shortened, as a tooltip where the
// pointer rests on it. Installed on the box; owned by it.
class MarkTextTips final : public QObject {
public:
    // textAt: the whole text under box pixel (x, y), empty when nothing shortened is there.
    MarkTextTips(QWidget* box, std::function<std::string(int x, int y)> textAt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* box_;
    std::function<std::string(int, int)> textAt_;
};

}  // namespace velundia
