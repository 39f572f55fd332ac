// File, Export, the DICOM items: the recording as EP study objects for the hospital's archive,
// and ten seconds of the twelve leads as a 12-lead ECG object. Like every export, written only
// at the path named in the save dialog, never over the recording, all files or none.
#include "app/SDIMain.h"

#include "app/Dialogs.h"
#include "output/DicomExport.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace velundia {

void TSDIAppForm::ExportDicomClick(QObject*) { exportDicom(false); }
void TSDIAppForm::ExportDicomEcgClick(QObject*) { exportDicom(true); }

void TSDIAppForm::exportDicom(bool twelveLead) {
    const QString title = twelveLead ? QCoreApplication::translate("Dialog", "DICOM 12-lead ECG") : QCoreApplication::translate("Dialog", "DICOM EP study");
    if (recordingPath_.empty()) {
        dialogs_->showMessage(this, QMessageBox::Information, QCoreApplication::translate("Message", "Export"),
                              QCoreApplication::translate("Message", "Open a recording first."));
        return;
    }
    bool anonymize = anonymizeExports_;
    const std::optional<QString> path = dialogs_->chooseExportFile(this, title, QCoreApplication::translate("Dialog", "DICOM (*.dcm)|*.dcm"),
                                                                   QStringLiteral("dcm"), &anonymize);
    if (!path) return;
    anonymizeExports_ = anonymize;

    RecordingExport job;
    const std::unique_ptr<ExportFileFrames> frames = openForExport(anonymize, job);
    if (!frames) return;
    const SamplingRate rate = samplingRate();
    // The ECG begins where the visible window does.
    if (twelveLead) job.from = std::min<int64_t>(recording_.sectionStart + currentControls().firstSample, job.to - 1);
    for (const MeasurementReading& r : measurementReadings(measurements_, settings_.sweepNumerator,
                                                           settings_.sweepDenominator, rate.milliPerSecond)) {
        const Measurement& m = measurements_.entries[static_cast<std::size_t>(r.number - 1)];
        job.annotations.push_back({measurementStartSample(m, settings_.sweepNumerator, settings_.sweepDenominator),
                                   r.samples, "caliper " + intervalLabelText(r.samples, IntervalLabel{true, rate})});
    }

    const std::string target = QFile::encodeName(*path).toStdString();
    DicomWritten written;
    std::string error;
    bool ok = false;
    // As every export from the window: never over another recording, whatever the dialog asked.
    if (checkOutputTarget(target, recordingPath_, false).target == OutputTarget::HoldsARecording) {
        error = target + " is a recording (a LabSystem EP export file); an export never replaces a recording";
    } else if (twelveLead) {
        ok = writeDicomEcg(*frames, job, target, recordingPath_, false, written, error);
    } else {
        const auto progress = dialogs_->exportProgress(this, QCoreApplication::translate("Dialog", "Writing DICOM..."));
        ok = writeDicomEpSeries(*frames, job, target, recordingPath_, false, 0, progress, written, error);
    }
    if (!ok) {
        dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Export"), QString::fromStdString(error));
        return;
    }
    // A split series or a resampled ECG is said; a plain export is silent, as the others are.
    if (!written.notes.empty()) {
        QString text;
        for (const std::string& note : written.notes)
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(note);
        dialogs_->showMessage(this, QMessageBox::Information, title, text);
    }
}

}  // namespace velundia
