// Readings of the divider's measurements: the sampling rate, the measurement table, its copy
// on the clipboard and the trace's numbers in milliseconds.
#include "app/SDIMain.h"

#include "app/WindowReadings.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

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

void TSDIAppForm::CopyMeasurementsClick(QObject*) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(measurementTableText()));
}

void TSDIAppForm::IntervalInMsClick(QObject*) {
    flipCheck(IntervalInMs);
    redraw({DrawStep::Overlay});
}

void TSDIAppForm::MeasurementTableClick(QObject*) { readings_->showTable(); }

}  // namespace velundia
