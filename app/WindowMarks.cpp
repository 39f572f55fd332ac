/*
 * Menu items and handlers for event markers, measurement rows, the markers window and the
 * amplitude caliper, all acting on the readings of the main window's session. createMenus builds
 * the File, Edit and Tool items, the undo object and the WindowAxis, and must run before the
 * handlers, which use the actions it stores. Every marker change ends in marksChanged, which
 * redraws and refreshes a visible markers window; every measurement change ends in
 * measurementsChanged. The caliper is driven by press, move and release calls that return false
 * while its item is off, so the caller keeps the mouse for itself.
 */
#include "app/WindowMarks.h"

#include "app/Dialogs.h"
#include "app/TraceBoxTips.h"
#include "app/MarkersWindow.h"
#include "app/MeasurementTable.h"
#include "app/PictureBox.h"
#include "app/ReadingsUndo.h"
#include "app/SDIMain.h"
#include "app/SectionNavigator.h"
#include "app/VelundiaApplication.h"
#include "app/WidgetHelpers.h"
#include "app/WindowAxis.h"
#include "app/WindowReadings.h"
#include "output/RecordingExport.h"
#include "readings/Amplitude.h"
#include "readings/CaliperGeometry.h"
#include "readings/IntervalLabels.h"
#include "readings/MarkText.h"
#include "readings/ReadingsOverlay.h"
#include "recording/ChannelTable.h"
#include "recording/FileText.h"
#include "view/TraceGeometry.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMargins>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

namespace velundia {

namespace {
// Description and pattern pairs separated by "|", marked for translation here and translated where
// used.
constexpr const char* ReadingsFilter = QT_TRANSLATE_NOOP("Dialog", "Readings (*.json)|*.json|All files (*)|*");
}  // namespace

WindowMarks::WindowMarks(TSDIAppForm& window) : window_(window) {}
WindowMarks::~WindowMarks() = default;

void WindowMarks::createMenus() {
    TSDIAppForm& w = window_;
    // Like the axis items, with an optional shortcut and insertion before a given action; a null
    // before appends to the menu.
    auto item = [&](QMenu* menu, QAction* before, const char* name, const char* caption, const char* shortcut,
                    void (WindowMarks::*handler)()) {
        auto* action = new QAction(QCoreApplication::translate("Menu", caption), &w);
        action->setObjectName(QString::fromLatin1(name));
        if (shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        if (before)
            menu->insertAction(before, action);
        else
            menu->addAction(action);
        QObject::connect(action, &QAction::triggered, &w,
                         [this, handler] { VelundiaApplication::runHandler([&] { (this->*handler)(); }); });
        return action;
    };
    // File: after Export and Paper scale, before the separator above Exit.
    SaveReadings = item(w.File1, w.N1, "SaveReadings", QT_TRANSLATE_NOOP("Menu", "Save readings..."), nullptr,
                        &WindowMarks::saveReadings);
    OpenReadings = item(w.File1, w.N1, "OpenReadings", QT_TRANSLATE_NOOP("Menu", "Open readings..."), nullptr,
                        &WindowMarks::openReadings);
    CopyReadingsItem = item(w.Edit1, nullptr, "CopyReadings", QT_TRANSLATE_NOOP("Menu", "Copy readings"), nullptr,
                            &WindowMarks::copyReadings);
    // The undo reads markers and measurements through getters at each use; a restore writes both
    // back, then brings the divider caption, the pictures and the measurement table up to date.
    undo_ = new ReadingsUndo(
        &w, [this]() -> const EventMarks& { return window_.session().marks().marks; },
        [this]() -> const MeasurementList& { return window_.session().measurements(); },
        [this](const ReadingsState& state) {
            restoreReadings(state, window_.session_.marks().marks, window_.session_.measurements());
            window_.syncDividerCaption();
            marksChanged();
            window_.readings_->refresh();
        });
    undo_->createMenus(w.Edit1);
    // Named separator between the undo items and the marker items.
    w.Tool->addSeparator()->setObjectName(QStringLiteral("N3"));
    AddMarker =
        item(w.Tool, nullptr, "AddMarker", QT_TRANSLATE_NOOP("Menu", "Add marker"), "Ctrl+M", &WindowMarks::addMarker);
    setHint(AddMarker,
            QCoreApplication::translate(
                "Hint", "Add marker|A marker at the frame under the pointer, else at the centre of the view"));
    MarkersItem = item(w.Tool, nullptr, "MarkersItem", QT_TRANSLATE_NOOP("Menu", "Markers..."), nullptr,
                       &WindowMarks::showMarkers);
    SnapItem = item(w.Tool, nullptr, "SnapItem", QT_TRANSLATE_NOOP("Menu", "Snap ends to deflections"), nullptr,
                    &WindowMarks::snapChanged);
    SnapItem->setCheckable(true);
    AmplitudeItem = item(w.Tool, nullptr, "AmplitudeItem", QT_TRANSLATE_NOOP("Menu", "Amplitude caliper"), nullptr,
                         &WindowMarks::amplitudeModeChanged);
    AmplitudeItem->setCheckable(true);
    setHint(AmplitudeItem,
            QCoreApplication::translate("Hint",
                                        "Amplitude caliper|While on: press on a lead and drag up or down to "
                                        "read the height in mV (the divider waits)"));
    setHint(SnapItem, QCoreApplication::translate(
                          "Hint", "Snap ends to deflections|A divider end placed near a deflection moves to its peak"));
    // Made last so the axis items and the study analysis follow every item above.
    axis_ = std::make_unique<WindowAxis>(w);
    axis_->createMenus();
}

// Returns true after showing its message; callers simply return then.
bool WindowMarks::sayNothingOpen() {
    if (window_.session().isOpen()) return false;
    window_.dialogs().showMessage(&window_, QMessageBox::Information,
                                  QCoreApplication::translate("Message", "Readings"),
                                  QCoreApplication::translate("Message", "Open a recording first."));
    return true;
}

void WindowMarks::addMarker() {
    if (sayNothingOpen()) return;
    const ViewSession& session = window_.session();
    const ViewSettings& settings = session.settings();
    const int width = window_.PaintBox1->width();
    const QPoint pointer = window_.PaintBox1->mapFromGlobal(QCursor::pos());
    // A pointer outside the trace box falls back to its middle, e.g. width 800 gives x 400.
    const int x = window_.PaintBox1->rect().contains(pointer) ? pointer.x() : width / 2;
    const int64_t first = session.fileFrame(window_.ScrollBarX->value());
    // Clamped to the last sample, so a pixel past the end of the recording still gives a frame
    // inside it.
    const int64_t frame = std::min<int64_t>(frameAtPixel(first, x, settings.sweepNumerator, settings.sweepDenominator),
                                            session.recording().totalSamples - 1);
    const std::optional<QString> text = window_.dialogs().askText(
        &window_, QCoreApplication::translate("Dialog", "Add marker"),
        QCoreApplication::translate("Dialog", "Text of the marker at %1 s:")
            .arg(QString::fromStdString(startSecondsText(frame, session.samplingRate().milliPerSecond))),
        QString());
    if (!text) return;
    // A negative index means the marker was refused; nothing is redrawn then.
    if (window_.session_.marks().marks.add({frame, 0, cleanMarkText(text->toStdString())}) < 0) return;
    marksChanged();
}

void WindowMarks::showMarkers() {
    // The window is made once and kept in list_; its callbacks go through runHandler like the menu
    // handlers.
    const bool made = !list_;
    if (made) {
        list_ = new MarkersWindow(&window_);
        list_->jump = [this](std::size_t i) { VelundiaApplication::runHandler([&] { jumpTo(i); }); };
        list_->rename = [this](std::size_t i) { VelundiaApplication::runHandler([&] { rename(i); }); };
        list_->remove = [this](std::size_t i) { VelundiaApplication::runHandler([&] { remove(i); }); };
        list_->copy = [this] {
            QGuiApplication::clipboard()->setText(QString::fromStdString(
                markTableText(window_.session().marks().marks.all(), window_.session().samplingRate().milliPerSecond)));
        };
    }
    list_->showMarks(&window_.session().marks().marks, window_.session().samplingRate().milliPerSecond);
    // On first placement the window's frame is not yet known, so the main window's margins stand
    // in (see placeMarkersWindow).
    if (made) placeMarkersWindow(false);
    list_->show();
    // The window's own frame is known once it is shown: placed again if the stand-in was short.
    if (made && !window_.screen()->availableGeometry().contains(list_->frameGeometry())) placeMarkersWindow(true);
    list_->raise();
}

// Beside the main window, or at least off its trace box, within the screen's free area with its
// frame. Before the window is first shown its frame is not known: the main window's frame margins
// stand in for its own.
void WindowMarks::placeMarkersWindow(bool ownFrame) {
    const QRect desk = window_.screen()->availableGeometry();
    const QRect outer = window_.frameGeometry(), inner = window_.geometry();
    const QMargins frame = ownFrame ? QMargins(list_->geometry().left() - list_->frameGeometry().left(),
                                               list_->geometry().top() - list_->frameGeometry().top(),
                                               list_->frameGeometry().right() - list_->geometry().right(),
                                               list_->frameGeometry().bottom() - list_->geometry().bottom())
                                    : QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                               outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // Room is the screen's free area minus the frame; the size is only ever shrunk. With a
    // 1920x1040 area and margins 8, 31, 8, 8 the room is 1904x1001.
    const QSize room = desk.size().shrunkBy(frame);
    if (!room.isEmpty()) list_->resize(list_->size().boundedTo(room));
    const QRect traceBox(window_.PaintBox1->mapToGlobal(QPoint(0, 0)), window_.PaintBox1->size());
    // Placed from the main window's outer frame, the trace box in screen coordinates and the
    // list's size including its frame.
    list_->move(placeBesideWindow(outer, traceBox, list_->size().grownBy(frame), desk));
}

std::string WindowMarks::shortenedMarkText(int x, int y) const {
    const ViewSession& session = window_.session();
    const ViewControls controls = window_.currentControls();
    // No tooltip while nothing is open, in the twelve-lead view, or while CheckBox3 is checked,
    // the same state in which overlay redraws are skipped.
    if (!session.isOpen() || controls.twelveLead || window_.CheckBox3->isChecked()) return {};
    return shortenedMarkTextAt(session.marks().scene(session.measurements(), session.recording(), session.settings(),
                                                     controls, session.samplingRate().milliPerSecond),
                               x, y);
}

void WindowMarks::snapChanged() {
    // Flag first, then the check mark from it, as with the axis toggle.
    window_.session_.marks().snap = !window_.session_.marks().snap;
    SnapItem->setChecked(window_.session_.marks().snap);
    window_.statusBar()->showMessage(
        window_.session_.marks().snap
            ? QCoreApplication::translate("Window", "Divider ends snap to the largest deflection within a few pixels")
            : QCoreApplication::translate("Window", "Divider ends stay where they are placed"));
}

void WindowMarks::amplitudeModeChanged() {
    // Switching either way drops a drag in progress; switching off also redraws the overlay to
    // wipe a drawn caliper.
    heightPressed_ = false;
    window_.statusBar()->showMessage(
        AmplitudeItem->isChecked()
            ? QCoreApplication::translate("Window", "Amplitude caliper: press on a lead and drag up or down")
            : QString());
    if (!AmplitudeItem->isChecked() && window_.surfacesExist() && !window_.CheckBox3->isChecked())
        window_.redraw({DrawStep::Overlay});
}

bool WindowMarks::amplitudePress(int x, int y) {
    // False hands the press back to the caller's own handling; while on, every press is consumed,
    // even with nothing open.
    if (!AmplitudeItem->isChecked()) return false;
    const ViewSession& session = window_.session();
    if (!session.isOpen()) return true;
    // A probe measurement with only its height ratio set from the pressed row lets leadOf find the
    // lead under y.
    Measurement probe;
    probe.heightRatio2 = heightRatioOf(y, window_.PaintBox1->height());
    heightLead_ = session.marks().leadOf(probe, session.recording(), session.leads(), session.settings(),
                                         window_.currentControls());
    // Only a press on a real lead arms the drag; otherwise later moves are consumed and do
    // nothing.
    heightPressed_ = heightLead_ >= 0 && heightLead_ < session.recording().channelCount;
    heightX_ = x;
    heightY_ = y;
    return true;
}

bool WindowMarks::amplitudeMove(int x, int y) {
    (void)x;
    if (!AmplitudeItem->isChecked()) return false;
    if (!heightPressed_) return true;
    const ViewSession& session = window_.session();
    const Recording& recording = session.recording();
    const std::size_t lead = static_cast<std::size_t>(heightLead_);
    // Upward drags are positive (press row minus pointer row), converted to raw units through the
    // vertical scale bar and the lead's gain divisor.
    const int64_t raw = rawOfPixels(heightY_ - y, window_.ScrollBarG->value(), session.leads().gainDivisor[lead]);
    std::string name = fileTextUtf8(recording.channelTable.leadName(heightLead_));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Reads like "<mV value> mV <lead>", the millivolts taken from the lead's Gain cell.
    const std::string text =
        millivoltText(raw, rawUnitsPerMillivolt(recording.channelTable.cell(ChannelColumn::Gain, heightLead_ + 1))) +
        " mV " + name;
    // The overlay is redrawn first to wipe the previous caliper, then the new one is drawn
    // straight onto the canvas.
    window_.redraw({DrawStep::Overlay});
    RasterSurface& box = window_.PaintBox1->canvas();
    // The canvas tools are saved and restored so later drawing keeps its own pen, brush and font.
    const Canvas::Tools kept = box.tools();
    box.setPenColour(Colour::White);
    box.setPenWidth(1);
    box.moveTo(heightX_, heightY_);
    box.lineTo(heightX_, y);
    // Ticks 10 pixels wide, from x - 4 to x + 5, at both the pressed row and the pointer row.
    for (const int row : {heightY_, y}) {
        box.moveTo(heightX_ - 4, row);
        box.lineTo(heightX_ + 5, row);
    }
    box.setFontColour(Colour::White);
    box.setBrushStyle(BrushStyle::Clear);
    // Right of the line, at its middle height, raised 8 pixels.
    box.textOut(heightX_ + 6, (heightY_ + y) / 2 - 8, text);
    box.setTools(kept);
    window_.PaintBox1->picturePresented();
    window_.statusBar()->showMessage(QString::fromStdString(text));
    return true;
}

bool WindowMarks::amplitudeRelease() {
    if (!AmplitudeItem->isChecked()) return false;
    // Release only disarms; the drawn caliper stays until the next overlay redraw.
    heightPressed_ = false;
    return true;
}

std::string WindowMarks::readingsText() const {
    const ViewSession& session = window_.session();
    // The measurement table, a newline, then the marker table.
    return window_.measurementTableText() + "\n" +
           markTableText(session.marks().marks.all(), session.samplingRate().milliPerSecond);
}

void WindowMarks::copyReadings() { QGuiApplication::clipboard()->setText(QString::fromStdString(readingsText())); }

void WindowMarks::saveReadings() {
    if (sayNothingOpen()) return;
    const std::optional<QString> path = window_.dialogs().chooseExportFile(
        &window_, QCoreApplication::translate("Dialog", "Save readings"),
        QCoreApplication::translate("Dialog", ReadingsFilter), QStringLiteral("json"), nullptr);
    if (!path) return;
    const ViewSession& session = window_.session();
    Readings readings{session.marks().identity, session.marks().marks.all(), session.marks().studyCorrections};
    std::string error;
    // The path goes through the local 8-bit file-name encoding; the recording's own path is passed
    // with the readings.
    if (!saveReadingsFile(QFile::encodeName(*path).toStdString(), session.path(), readings, error))
        window_.dialogs().showMessage(&window_, QMessageBox::Warning,
                                      QCoreApplication::translate("Message", "Readings"),
                                      QString::fromStdString(error));
}

void WindowMarks::openReadings() {
    if (sayNothingOpen()) return;
    const std::optional<QString> path =
        window_.dialogs().chooseOpenFile(&window_, QCoreApplication::translate("Dialog", ReadingsFilter));
    if (!path || path->isEmpty()) return;
    ViewSession& session = window_.session_;
    // The file is checked against the open recording's identity and its sample count before
    // anything is taken.
    ReadingsLoad load = loadReadingsFile(QFile::encodeName(*path).toStdString(), session.marks().identity,
                                         session.recording().totalSamples);
    if (!load.ok) {
        window_.dialogs().showMessage(
            &window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Readings"),
            QCoreApplication::translate("Message", "%1 is refused: %2").arg(*path, QString::fromStdString(load.error)));
        return;
    }
    // Corrections are set before assignMarks redraws, and before readingsOpened passes them on to
    // the study analysis.
    session.marks().studyCorrections = std::move(load.readings.studyCorrections);
    assignMarks(std::move(load.readings.marks));
    axis_->readingsOpened();
    // A warning comes after the readings are already in place.
    if (!load.warning.empty())
        window_.dialogs().showMessage(&window_, QMessageBox::Warning,
                                      QCoreApplication::translate("Message", "Readings"),
                                      QString::fromStdString(load.warning));
}

void WindowMarks::assignMarks(std::vector<EventMark> marks) {
    window_.session_.marks().marks.assign(std::move(marks));
    marksChanged();
}

void WindowMarks::setLabel(int row, const QString& text) {
    MeasurementList& list = window_.session_.measurements();
    // Only completed rows can be labelled; other indexes are ignored.
    if (row < 0 || row >= completedCount(list)) return;
    list.entries[static_cast<std::size_t>(row)].label = cleanMarkText(text.toStdString());
    measurementsChanged();
}

void WindowMarks::setMarching(int row, bool on) {
    MeasurementList& list = window_.session_.measurements();
    if (row < 0 || row >= completedCount(list)) return;
    list.entries[static_cast<std::size_t>(row)].marching = on;
    measurementsChanged();
}

void WindowMarks::keep(int row) {
    const ViewSession& session = window_.session();
    const MeasurementList& list = session.measurements();
    if (row < 0 || row >= completedCount(list)) return;
    EventMark kept = RecordingReadings::keptInterval(list.entries[static_cast<std::size_t>(row)], session.settings());
    // A measurement whose kept interval would end past the last sample is not kept, with no
    // message.
    if (kept.lastFrame() >= session.recording().totalSamples) return;
    window_.session_.marks().marks.add(std::move(kept));
    marksChanged();
    window_.statusBar()->showMessage(
        QCoreApplication::translate("Window", "Measurement %1 kept with the markers").arg(row + 1));
}

void WindowMarks::opened() {
    if (undo_) undo_->opened();
    // The trace box is made after the menus: its tooltips come with the first recording.
    if (!tips_) {
        TraceBoxTips::add(window_.PaintBox1, [this](int x, int y) { return shortenedMarkText(x, y); });
        tips_ = true;
    }
    // A window already made is pointed at the newly opened recording's markers.
    if (list_) list_->showMarks(&window_.session().marks().marks, window_.session().samplingRate().milliPerSecond);
}

void WindowMarks::jumpTo(std::size_t index) {
    const ViewSession& session = window_.session();
    if (index >= session.marks().marks.size()) return;
    const int visible = visibleWindow(window_.PaintBox1->width(), session.settings());
    const int64_t frame = session.marks().marks[index].frame;
    // Scrolls so the marker sits mid-view: with frame 10000, a visible window of 2000 and section
    // start 4000, the scroll position is 5000.
    window_.sections_->scrollTo(frame - visible / 2 - session.recording().sectionStart);
}

void WindowMarks::rename(std::size_t index) {
    EventMarks& marks = window_.session_.marks().marks;
    if (index >= marks.size()) return;
    const std::optional<QString> text = window_.dialogs().askText(
        &window_, QCoreApplication::translate("Dialog", "Rename marker"),
        QCoreApplication::translate("Dialog", "Text:"), QString::fromStdString(marks[index].text));
    if (!text) return;
    marks.rename(index, cleanMarkText(text->toStdString()));
    marksChanged();
}

void WindowMarks::remove(std::size_t index) {
    EventMarks& marks = window_.session_.marks().marks;
    if (index >= marks.size()) return;
    marks.remove(index);
    marksChanged();
}

void WindowMarks::marksChanged() {
    // Redraws only when surfaces exist and CheckBox3 is unchecked; a hidden markers window is
    // refreshed by showMarkers when next shown.
    if (window_.surfacesExist() && !window_.CheckBox3->isChecked())
        window_.redraw({DrawStep::Overlay, DrawStep::Overview, DrawStep::Frame});
    if (list_ && list_->isVisible())
        list_->showMarks(&window_.session().marks().marks, window_.session().samplingRate().milliPerSecond);
}

void WindowMarks::measurementsChanged() {
    if (window_.surfacesExist() && !window_.CheckBox3->isChecked()) window_.redraw({DrawStep::Overlay});
    // Measurements are shown both in the overlay and in the readings table, so both are renewed.
    window_.readings_->refresh();
}

}  // namespace velundia
