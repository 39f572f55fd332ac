#pragma once

#include "filter/FilterDesign.h"

#include <QString>

#include <vector>

class QWidget;

namespace velundia {

// One shown lead in the filter dialog: its file channel, name, the recording's own filter texts
// and the display filter being edited.
struct FilterRow {
    int fileChannel = 0;
    QString lead;
    QString recorded;  // "HPF 0.05  LPF 500", as the channel table states them
    LeadFilter filter;
};

// Tool, Filters...: edits rows in place. False when cancelled; on OK every row's filter can be
// made at rate (a row that cannot is refused with its reason and the dialog stays open).
bool editFilters(QWidget* parent, std::vector<FilterRow>& rows, double rate);

}  // namespace velundia
