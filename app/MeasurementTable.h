#pragma once

#include "interaction/MeasurementReadings.h"
#include "interaction/SamplingRate.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velundia {

// The measurement table: a window of its own beside the main window, hidden until asked for.
// One row per completed measurement with its readings; a row whose marks are highlighted on
// the trace is highlighted in the same colour. Its button copies the table.
class MeasurementTable : public QWidget {
public:
    explicit MeasurementTable(QWidget* parent);

    // Runs when the user presses "Copy measurements".
    void setCopyHandler(std::function<void()> copy) { copy_ = std::move(copy); }

    // markColours: the pen of each measurement's marks (blue is not highlighted).
    void showReadings(const std::vector<MeasurementReading>& readings, const SamplingRate& rate,
                      const std::vector<Colour>& markColours);

private:
    QLabel* RateLabel = nullptr;
    QTableWidget* Readings = nullptr;
    QPushButton* CopyButton = nullptr;
    std::function<void()> copy_;
};

}  // namespace velundia
