/*
 * Adds two checkable Tool items, one for the time axis with 1 mV bars and one for the printed-page
 * header, then builds the study analysis after them. Each item flips a flag in the session's
 * readings and sets its check mark from that flag. createMenus must run before the toggle
 * handlers, because they use the actions it stores. The axis redraws only the overlay, and only
 * while surfaces exist and CheckBox3 is unchecked. The header changes nothing on screen and only
 * reports its new state in the status bar.
 */
#include "app/WindowAxis.h"

#include "app/PictureBox.h"
#include "app/SDIMain.h"
#include "app/VelundiaApplication.h"
#include "app/WidgetHelpers.h"
#include "app/WindowStudyAnalysis.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QStatusBar>

namespace velundia {

WindowAxis::WindowAxis(TSDIAppForm& window) : window_(window) {}

WindowAxis::~WindowAxis() = default;

void WindowAxis::createMenus() {
    TSDIAppForm& w = window_;
    // Makes a checkable action owned by the window and appends it to Tool; it is named by its
    // object name and calls the given member handler through runHandler when triggered.
    auto item = [&](const char* name, const char* caption, void (WindowAxis::*handler)()) {
        auto* action = new QAction(QCoreApplication::translate("Menu", caption), &w);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        w.Tool->addAction(action);
        QObject::connect(action, &QAction::triggered, &w,
                         [this, handler] { VelundiaApplication::runHandler([&] { (this->*handler)(); }); });
        return action;
    };
    AxisItem = item("AxisItem", QT_TRANSLATE_NOOP("Menu", "Time axis and 1 mV bars"), &WindowAxis::axisChanged);
    setHint(AxisItem,
            QCoreApplication::translate("Hint",
                                        "Time axis and 1 mV bars|Seconds and clock time along the traces, a 1 mV bar "
                                        "per lead at its gain, on screen and on paper"));
    HeaderItem =
        item("PageHeaderItem", QT_TRANSLATE_NOOP("Menu", "Header on printed pages"), &WindowAxis::headerChanged);
    setHint(HeaderItem,
            QCoreApplication::translate("Hint",
                                        "Header on printed pages|Patient, study, the page's clock time, its "
                                        "measurements and markers; left out of a de-identified PDF"));
    // The study analysis comes after every Tool item.
    study_ = std::make_unique<WindowStudyAnalysis>(
        w, w.session(), *w.Tool,
        [&w](std::vector<TraceMark> marks, bool shown) {
            // The study analysis hands over a whole new set of marks and whether they are shown;
            // the overlay is redrawn under the same condition the axis toggle uses.
            w.session_.setStudyMarks(std::move(marks));
            w.session_.showStudyMarks(shown);
            if (w.surfacesExist() && !w.CheckBox3->isChecked()) w.redraw({DrawStep::Overlay});
        },
        [&w](std::vector<StudyMarkCorrection> corrections) {
            // Corrections are kept in the readings, which is where saving readings takes them
            // from.
            w.session_.marks().studyCorrections = std::move(corrections);
        });
    // The trace box and the study marks' scene are fetched through callbacks at each use, so they
    // reflect the current view controls rather than those at creation.
    study_->correctOnTraces([&w]() -> QWidget* { return w.traceBox(); },
                            [&w] { return w.session().studyMarksScene(w.currentControls()); });
}

void WindowAxis::axisChanged() {
    RecordingReadings& readings = window_.session_.marks();
    // The click has already toggled the checkable action; setting the mark from the flag keeps the
    // two in agreement.
    readings.axis = !readings.axis;
    AxisItem->setChecked(readings.axis);
    // The axis goes under the measurements: the overlay composes it from the traces.
    if (window_.surfacesExist() && !window_.CheckBox3->isChecked()) window_.redraw({DrawStep::Overlay});
}

void WindowAxis::readingsOpened() {
    // Before createMenus has run, study_ is null and opened readings leave nothing to update.
    if (study_) study_->readingsOpened();
}

void WindowAxis::headerChanged() {
    RecordingReadings& readings = window_.session_.marks();
    // Nothing is redrawn here; the flag is only read when pages are printed, so the status bar is
    // the only feedback.
    readings.pageHeader = !readings.pageHeader;
    HeaderItem->setChecked(readings.pageHeader);
    window_.statusBar()->showMessage(readings.pageHeader
                                         ? QCoreApplication::translate("Window", "Printed pages carry a header")
                                         : QCoreApplication::translate("Window", "Printed pages carry no header"));
}

}  // namespace velundia
