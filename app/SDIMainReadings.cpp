// Readings of the divider's measurements: the sampling rate, the measurement table, its copy
// on the clipboard and the trace's numbers in milliseconds.
#include "app/SDIMain.h"

#include "app/MeasurementTable.h"
#include "app/VelundiaApplication.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

namespace velundia {

SamplingRate TSDIAppForm::samplingRate() const { return session_.samplingRate(); }

std::string TSDIAppForm::measurementTableText() const {
    return velundia::measurementTableText(session_.readings(), samplingRate());
}

IntervalLabel TSDIAppForm::intervalLabel() const {
    // Unchecked, the numbers are the samples as drawn and the rate is not even looked at.
    if (!IntervalInMs || !IntervalInMs->isChecked()) return IntervalLabel{};
    return IntervalLabel{true, samplingRate()};
}

void TSDIAppForm::RefreshReadings(const std::vector<Colour>& markColours) {
    const SamplingRate rate = samplingRate();
    // An assumed rate is said once for each file and reason; before any file there is none.
    if (session_.recording().channelCount > 0 && rate.assumed()) {
        const QString note = QString::fromStdString(samplingRateNote(rate));
        if (windowTitle() + note != rateNoteSaidFor_) {
            rateNoteSaidFor_ = windowTitle() + note;
            StatusBar->showMessage(note);
        }
    }
    if (!MeasurementTableWindow || !MeasurementTableWindow->isVisible()) return;
    MeasurementTableWindow->showReadings(session_.readings(), rate, markColours);
}

void TSDIAppForm::CopyMeasurementsClick(QObject*) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(measurementTableText()));
}

void TSDIAppForm::IntervalInMsClick(QObject*) {
    flipCheck(IntervalInMs);
    redraw({DrawStep::Overlay});
}

void TSDIAppForm::MeasurementTableClick(QObject*) {
    if (!MeasurementTableWindow) {
        MeasurementTableWindow = new MeasurementTable(this);
        MeasurementTableWindow->setCopyHandler(
            [this] { VelundiaApplication::runHandler([this] { CopyMeasurementsClick(MeasurementTableWindow); }); });
        // First shown beside the main window, so that it covers neither the menus nor the traces.
        QRect place(frameGeometry().topRight() + QPoint(8, 0), MeasurementTableWindow->size());
        const QRect desk = screen()->availableGeometry();
        if (place.right() > desk.right()) place.moveRight(desk.right());
        MeasurementTableWindow->move(place.topLeft());
    }
    MeasurementTableWindow->show();
    MeasurementTableWindow->raise();
    RefreshReadings();
}

}  // namespace velundia
