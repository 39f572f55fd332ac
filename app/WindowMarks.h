#pragma once

#include "readings/EventMarks.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QObject;

namespace velundia {

class MarkersWindow;
class ReadingsUndo;
class WindowAxis;
class TSDIAppForm;

// The readings that live in the recording's frames, for the window: Tool, "Add marker" (at the
// frame under the pointer, else at the centre of the view), "Markers..." (the markers window:
// double-click jumps there, loading the section; rename, delete), "Snap ends to deflections";
// Edit, "Copy readings"; File, "Save readings..." and "Open readings..."; and from the
// measurement table a measurement's label, march and Keep. Every item comes after the items
// the window always had; with none of them used nothing is drawn or written.
class WindowMarks {
public:
    // The time axis's and the header's items (Tool, "Study analysis..." among them), once made.
    const WindowAxis* axis() const { return axis_.get(); }
    explicit WindowMarks(TSDIAppForm& window);
    ~WindowMarks();
    void createMenus();

    void addMarker();
    void showMarkers();
    void snapChanged();
    void copyReadings();
    void saveReadings();
    void openReadings();
    // The marks replaced as a readings file replaces them, drawn and listed.
    void assignMarks(std::vector<EventMark> marks);
    // The amplitude caliper (Tool, "Amplitude caliper", off at start): while it is on, a press on
    // a lead and a drag up or down read the height between the two points in mV at the lead's
    // gain, instead of the divider. Each returns false when the caliper is off (the divider's
    // handling goes on).
    void amplitudeModeChanged();
    bool amplitudePress(int x, int y);
    bool amplitudeMove(int x, int y);
    bool amplitudeRelease();

    // From the measurement table: row r is measurement r + 1.
    void setLabel(int row, const QString& text);
    void setMarching(int row, bool on);
    void keep(int row);

    // A new recording: its marks start empty, with nothing to undo; the list follows.
    void opened();
    // The text "Copy readings" puts on the clipboard: the measurement table, then the markers.
    std::string readingsText() const;
    MarkersWindow* markersWindow() const { return list_; }
    // The markers window was destroyed by its owner: the next "Markers..." makes it anew.
    void forgetMarkersWindow() { list_ = nullptr; }

    void jumpTo(std::size_t index);  // the view centred on mark index, its section loaded
    // The whole text of a mark the trace box shows shortened at (x, y), for its tooltip.
    std::string shortenedMarkText(int x, int y) const;

private:
    void rename(std::size_t index);
    void remove(std::size_t index);
    void marksChanged();  // redraw, list and table follow the marks
    void placeMarkersWindow(bool ownFrame);
    void measurementsChanged();
    bool sayNothingOpen();

    TSDIAppForm& window_;
    MarkersWindow* list_ = nullptr;  // made when first asked for; the main window owns it
    QAction* AddMarker = nullptr;
    QAction* MarkersItem = nullptr;
    QAction* SnapItem = nullptr;
    QAction* AmplitudeItem = nullptr;
    bool heightPressed_ = false;  // the amplitude caliper's first point is placed
    int heightX_ = 0, heightY_ = 0, heightLead_ = -1;
    QAction* CopyReadingsItem = nullptr;
    QAction* SaveReadings = nullptr;
    QAction* OpenReadings = nullptr;
    std::unique_ptr<WindowAxis> axis_;  // the time axis's and the header's items, after these
    ReadingsUndo* undo_ = nullptr;      // Edit, Undo and Redo of the readings; the main window owns it
    bool tips_ = false;  // the trace box tells a shortened mark text's whole text
};

}  // namespace velundia
