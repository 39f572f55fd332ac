#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velundia {

class Dialogs;
class ViewSession;

// The open dialog's filters for the other formats the window opens, after the specified ones.
QString foreignOpenFilters();

// After an open of an EDF+, BDF or DICOM waveform file, once its first picture is up: its
// annotations become the marks (marksLoaded is then called to show them), and a message names
// the channels left out (another rate, no voltage), so nothing of the file goes unmentioned.
// Nothing for an export file.
void foreignFileOpened(Dialogs& dialogs, QWidget* parent, ViewSession& session, const std::function<void()>& marksLoaded);

}  // namespace velundia
