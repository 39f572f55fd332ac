#pragma once

#include <QString>

class QWidget;

namespace velundia {

class Dialogs;
class ViewSession;

// The open dialog's filters for the other formats the window opens, after the specified ones.
QString foreignOpenFilters();

// After an open of an EDF+, BDF or DICOM waveform file: names the channels left out (another
// rate, no voltage) in a message, so nothing of the file goes unmentioned. Nothing otherwise.
void showLeftOutChannels(Dialogs& dialogs, QWidget* parent, const ViewSession& session);

}  // namespace velundia
