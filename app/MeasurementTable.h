#pragma once

#include "interaction/MeasurementReadings.h"
#include "interaction/SamplingRate.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPoint;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace velundia {

// The measurement table: a window of its own beside the main window, hidden until asked for.
// One row per completed measurement with its readings; a row whose marks are highlighted on
// the trace is highlighted in the same colour. A row's label is typed in its cell or picked from
// the row's context menu; its march box draws the interval's multiples across the trace box, its
// Keep button keeps it as an interval of the recording. The buttons copy the table, or the
// table and the markers.
class MeasurementTable : public QWidget {
public:
    explicit MeasurementTable(QWidget* parent);

    // Runs when the user presses "Copy measurements".
    void setCopyHandler(std::function<void()> copy) { copy_ = std::move(copy); }
    // Run with the row (0 = measurement 1) the user changed.
    std::function<void(int row, const QString& label)> labelChanged;
    std::function<void(int row, bool on)> marchingChanged;
    std::function<void(int row)> keep;
    std::function<void()> copyReadings;  // "Copy readings"

    // markColours: the pen of each measurement's marks (blue is not highlighted).
    void showReadings(const std::vector<MeasurementReading>& readings, const SamplingRate& rate,
                      const std::vector<Colour>& markColours);

private:
    void itemEdited(QTableWidgetItem* item);
    void rowMenu(const QPoint& at);

    QLabel* RateLabel = nullptr;
    QTableWidget* Readings = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* CopyReadingsButton = nullptr;
    std::function<void()> copy_;
    bool filling_ = false;  // the table is being filled by showReadings, not edited
};

}  // namespace velundia
