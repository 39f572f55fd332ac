// The divider: arming, clearing and the pointer over the trace box. The logic draws the
// overlay onto PaintBox1's canvas; here the picture is only marked as the one to show.
#include "app/SDIMain.h"

#include "app/PictureBox.h"
#include "app/WindowMarks.h"
#include "app/WindowReadings.h"
#include "interaction/Divider.h"

#include <QCheckBox>

namespace velundia {

void TSDIAppForm::SpeedButtonS1Click(QObject*) {
    // The surfaces exist from the window's first resize on, before the button can be reached.
    if (!surfacesExist()) return;
    MeasurementList& list = session_.measurements();
    const bool wasArmed = list.dividerArmed;
    toggleDivider(list, overlayScene());
    if (wasArmed) PaintBox1->picturePresented();  // disarming presented the overlay
    syncDividerCaption();
    if (wasArmed) readings_->refresh();
}

void TSDIAppForm::SpeedButtonS3Click(QObject*) {
    clearMeasurementList();
    redraw({DrawStep::Traces, DrawStep::Overlay});
}

void TSDIAppForm::PaintBox1MouseDown(QObject*, MouseButton Button, ShiftState Shift, int X, int Y) {
    if (CheckBox3->isChecked() || !surfacesExist()) return;
    if (marks_->amplitudePress(X, Y)) return;  // the amplitude caliper, while it is on
    // A press while armed only places an end and draws nothing (unless it snapped); the next move shows it.
    const bool drew =
        session_.press(pointerButton(Button), pointerModifiers(Shift), X, Y, drawTargets(), currentControls());
    if (drew) PaintBox1->picturePresented();
    syncDividerCaption();
    readings_->refresh(drew ? session_.markColours(X, Y, PaintBox1->height()) : std::vector<Colour>{});
}

void TSDIAppForm::PaintBox1MouseMove(QObject*, ShiftState, int X, int Y) {
    if (CheckBox3->isChecked() || !surfacesExist()) return;
    if (marks_->amplitudeMove(X, Y)) return;
    session_.move(X, Y, drawTargets(), currentControls());
    PaintBox1->picturePresented();
    syncDividerCaption();
    readings_->refresh(session_.markColours(X, Y, PaintBox1->height()));
}

void TSDIAppForm::PaintBox1MouseUp(QObject*, MouseButton Button, ShiftState, int, int) {
    if (CheckBox3->isChecked()) return;
    if (marks_->amplitudeRelease()) return;
    pointerRelease(session_.measurements(), pointerButton(Button));
    syncDividerCaption();
}

}  // namespace velundia
