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

SamplingRate TSDIAppForm::samplingRate() const {
    return recordingSamplingRate(recording_.channelTable, leads_, recording_.channelCount);
}

std::string TSDIAppForm::measurementTableText() const {
    const SamplingRate rate = samplingRate();
    return velundia::measurementTableText(
        measurementReadings(measurements_, settings_.sweepNumerator, settings_.sweepDenominator, rate.milliPerSecond),
        rate);
}

IntervalLabel TSDIAppForm::intervalLabel() const {
    // Unchecked, the numbers are the samples as drawn and the rate is not even looked at.
    if (!IntervalInMs || !IntervalInMs->isChecked()) return IntervalLabel{};
    return IntervalLabel{true, samplingRate()};
}

void TSDIAppForm::noteCompletedMeasurement(int countBefore) {
    if (measurements_.count != countBefore + 1 || countBefore < 0 || countBefore >= MaxMeasurements) return;
    // In file frames, so that a start read in another section still names the same place.
    measurements_.entries[static_cast<std::size_t>(countBefore)].firstVisibleSample =
        recording_.sectionStart + ScrollBarX->value();
}

void TSDIAppForm::RefreshReadings(const std::vector<Colour>& markColours) {
    const SamplingRate rate = samplingRate();
    // An assumed rate is said once for each file and reason; before any file there is none.
    if (recording_.channelCount > 0 && rate.assumed()) {
        const QString note = QString::fromStdString(samplingRateNote(rate));
        if (windowTitle() + note != rateNoteSaidFor_) {
            rateNoteSaidFor_ = windowTitle() + note;
            StatusBar->showMessage(note);
        }
    }
    if (!MeasurementTableWindow || !MeasurementTableWindow->isVisible()) return;
    MeasurementTableWindow->showReadings(
        measurementReadings(measurements_, settings_.sweepNumerator, settings_.sweepDenominator, rate.milliPerSecond),
        rate, markColours);
}

void TSDIAppForm::CopyMeasurementsClick(QObject*) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(measurementTableText()));
}

void TSDIAppForm::IntervalInMsClick(QObject*) {
    flipCheck(IntervalInMs);
    PresentOverlay();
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
