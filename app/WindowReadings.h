#pragma once

#include "interaction/MeasurementReadings.h"
#include "recording/Colour.h"

#include <QString>

#include <string>
#include <vector>

namespace velundia {

class MeasurementTable;
class TSDIAppForm;

// The readings of the divider's measurements beside the trace box: the measurement table
// window (made when first asked for, beside the main window) and the status-bar note of an
// assumed sampling rate, said once for each file and reason.
class WindowReadings {
public:
    explicit WindowReadings(TSDIAppForm& window) : window_(window) {}

    // The table and the note follow the measurements; markColours as the trace drew them.
    void refresh(const std::vector<Colour>& markColours = {});
    void showTable();
    // The table as it is copied: tab-separated, at the session's rate.
    std::string tableText() const;
    void copy() const;  // the table on the clipboard
    // How the trace writes the intervals: in samples, or in ms at the session's rate.
    IntervalLabel intervalLabel(bool inMilliseconds) const;
    MeasurementTable* table() const { return table_; }

private:
    TSDIAppForm& window_;
    MeasurementTable* table_ = nullptr;  // MeasurementTableWindow; the main window owns it
    QString rateNoteSaidFor_;            // the caption and note last said in the status bar
};

}  // namespace velundia
