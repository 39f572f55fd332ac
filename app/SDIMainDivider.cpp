// The divider: arming, clearing and the pointer over the trace box. The logic draws the
// overlay onto PaintBox1's canvas; here the picture is only marked as the one to show.
#include "app/SDIMain.h"

#include "app/PictureBox.h"
#include "interaction/Divider.h"
#include "interaction/MeasurementEdit.h"

#include <QCheckBox>
#include <QScrollBar>

namespace velundia {

namespace {
PointerButton pointerButton(MouseButton button) {
    switch (button) {
        case MouseButton::Right: return PointerButton::Right;
        case MouseButton::Middle: return PointerButton::Middle;
        case MouseButton::Left: break;
    }
    return PointerButton::Left;
}

// Only Shift and Alt mean anything to the divider (removal); Ctrl is ignored.
PointerModifiers pointerModifiers(ShiftState shift) { return PointerModifiers{shift.shift, shift.alt}; }
}  // namespace

void TSDIAppForm::SpeedButtonS1Click(QObject*) {
    // The surfaces exist from the window's first resize on, before the button can be reached.
    if (!surfacesExist()) return;
    const bool wasArmed = measurements_.dividerArmed;
    toggleDivider(measurements_, overlayScene());
    if (wasArmed) PaintBox1->picturePresented();  // disarming presented the overlay
    syncDividerCaption();
    if (wasArmed) RefreshReadings();
}

void TSDIAppForm::SpeedButtonS3Click(QObject*) {
    clearMeasurementList();
    RenderTraces();
    PresentOverlay();
}

void TSDIAppForm::PaintBox1MouseDown(QObject*, MouseButton Button, ShiftState Shift, int X, int Y) {
    if (CheckBox3->isChecked() || !surfacesExist()) return;
    // A press while armed only places an end and draws nothing; the next move shows it.
    const bool edits = !measurements_.dividerArmed;
    const int countBefore = measurements_.count;
    pointerPress(measurements_, pointerButton(Button), pointerModifiers(Shift), X, Y, overlayScene());
    noteCompletedMeasurement(countBefore);
    if (edits) dateDraggedMeasurement(measurements_, recording_.sectionStart + ScrollBarX->value());
    if (edits) PaintBox1->picturePresented();
    syncDividerCaption();
    RefreshReadings(edits ? editedMarkColours(measurements_, X, Y, PaintBox1->height()) : std::vector<Colour>{});
}

void TSDIAppForm::PaintBox1MouseMove(QObject*, ShiftState, int X, int Y) {
    if (CheckBox3->isChecked() || !surfacesExist()) return;
    pointerMove(measurements_, X, Y, overlayScene());
    dateDraggedMeasurement(measurements_, recording_.sectionStart + ScrollBarX->value());
    PaintBox1->picturePresented();
    syncDividerCaption();
    const bool edited = !measurements_.dividerArmed;  // else the rubber band: nothing highlighted
    RefreshReadings(edited ? editedMarkColours(measurements_, X, Y, PaintBox1->height()) : std::vector<Colour>{});
}

void TSDIAppForm::PaintBox1MouseUp(QObject*, MouseButton Button, ShiftState, int, int) {
    if (CheckBox3->isChecked()) return;
    pointerRelease(measurements_, pointerButton(Button));
    syncDividerCaption();
}

}  // namespace velundia
