#include "app/WindowReadings.h"

#include "app/MeasurementTable.h"
#include "app/SDIMain.h"
#include "app/VelundiaApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QStatusBar>

namespace velundia {

void WindowReadings::refresh(const std::vector<Colour>& markColours) {
    const ViewSession& session = window_.session();
    const SamplingRate rate = session.samplingRate();
    // An assumed rate is said once for each file and reason; before any file there is none.
    if (session.recording().channelCount > 0 && rate.assumed()) {
        const QString note = QString::fromStdString(samplingRateNote(rate));
        if (window_.windowTitle() + note != rateNoteSaidFor_) {
            rateNoteSaidFor_ = window_.windowTitle() + note;
            window_.statusBar()->showMessage(note);
        }
    }
    if (!table_ || !table_->isVisible()) return;
    table_->showReadings(session.readings(), rate, markColours);
}

std::string WindowReadings::tableText() const {
    const ViewSession& session = window_.session();
    return measurementTableText(session.readings(), session.samplingRate());
}

void WindowReadings::copy() const { QGuiApplication::clipboard()->setText(QString::fromStdString(tableText())); }

IntervalLabel WindowReadings::intervalLabel(bool inMilliseconds) const {
    // In samples, the numbers are the samples as drawn and the rate is not even looked at.
    if (!inMilliseconds) return IntervalLabel{};
    return IntervalLabel{true, window_.session().samplingRate()};
}

void WindowReadings::showTable() {
    if (!table_) {
        table_ = new MeasurementTable(&window_);
        table_->setCopyHandler(
            [this] { VelundiaApplication::runHandler([this] { window_.CopyMeasurementsClick(table_); }); });
        // First shown beside the main window, so that it covers neither the menus nor the traces.
        QRect place(window_.frameGeometry().topRight() + QPoint(8, 0), table_->size());
        const QRect desk = window_.screen()->availableGeometry();
        if (place.right() > desk.right()) place.moveRight(desk.right());
        table_->move(place.topLeft());
    }
    table_->show();
    table_->raise();
    refresh();
}

}  // namespace velundia
