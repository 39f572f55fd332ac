// Exports: the printed page as PDF, the trace picture as PNG, the recording as EDF+ or CSV.
// These are the only files the program writes, each at a path the user named in a save dialog
// and never over the open recording; a failed or cancelled export leaves nothing behind.
#include "app/SDIMain.h"

#include "app/Dialogs.h"
#include "filter/FilteredFrames.h"
#include "output/CsvExport.h"
#include "output/EdfExport.h"
#include "output/PrintJob.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>

#include <exception>
#include <memory>
#include <stdexcept>

namespace velundia {

namespace {

using Handler = void (TSDIAppForm::*)(QObject*);

struct ScaleItem {
    const char* caption;
    double value;  // 0: as on screen
};
constexpr ScaleItem PaperSpeeds[] = {{QT_TRANSLATE_NOOP("Menu", "As on screen"), 0},
                                     {"12.5 mm/s", 12.5},
                                     {"25 mm/s", 25},
                                     {"50 mm/s", 50},
                                     {"100 mm/s", 100},
                                     {"200 mm/s", 200}};
constexpr ScaleItem PaperGains[] = {{"5 mm/mV", 5}, {"10 mm/mV", 10}, {"20 mm/mV", 20}};
constexpr int DefaultGainItem = 1;

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

void TSDIAppForm::createExportMenu() {
    struct Row {
        const char* name;
        const char* caption;
        Handler handler;
    };
    static const Row rows[] = {
        {"ExportPdf", QT_TRANSLATE_NOOP("Menu", "PDF report..."), &TSDIAppForm::ExportPdfClick},
        {"ExportPicture", QT_TRANSLATE_NOOP("Menu", "Picture..."), &TSDIAppForm::ExportPictureClick},
        {"ExportEdf", QT_TRANSLATE_NOOP("Menu", "EDF+..."), &TSDIAppForm::ExportEdfClick},
        {"ExportCsv", QT_TRANSLATE_NOOP("Menu", "CSV..."), &TSDIAppForm::ExportCsvClick},
        {"ExportDicom", QT_TRANSLATE_NOOP("Menu", "DICOM EP study..."), &TSDIAppForm::ExportDicomClick},
        {"ExportDicomEcg", QT_TRANSLATE_NOOP("Menu", "DICOM 12-lead ECG..."), &TSDIAppForm::ExportDicomEcgClick},
    };
    ExportMenu = new QMenu(QCoreApplication::translate("Menu", "Export"), this);
    ExportMenu->setObjectName(QStringLiteral("ExportMenu"));
    for (const Row& row : rows) {
        QAction* item = ExportMenu->addAction(QCoreApplication::translate("Menu", row.caption));
        item->setObjectName(QString::fromLatin1(row.name));
        bindMenuItem(item, row.handler);
    }

    PaperScaleMenu = new QMenu(QCoreApplication::translate("Menu", "Paper scale"), this);
    PaperScaleMenu->setObjectName(QStringLiteral("PaperScaleMenu"));
    auto addGroup = [this](QActionGroup*& group, const auto& items, int checked) {
        group = new QActionGroup(this);
        for (const ScaleItem& scale : items) {
            QAction* item = PaperScaleMenu->addAction(QCoreApplication::translate("Menu", scale.caption));
            item->setCheckable(true);
            item->setData(scale.value);
            group->addAction(item);
            bindMenuItem(item, &TSDIAppForm::PaperScaleClick);
        }
        group->actions().at(checked)->setChecked(true);
    };
    addGroup(PaperSpeedGroup, PaperSpeeds, 0);
    PaperScaleMenu->addSeparator();
    addGroup(PaperGainGroup, PaperGains, DefaultGainItem);
    PaperScaleClick(nullptr);

    // After the specified File items, before the separator above Exit.
    File1->insertMenu(N1, ExportMenu);
    File1->insertMenu(N1, PaperScaleMenu);
}

void TSDIAppForm::PaperScaleClick(QObject* Sender) {
    // Menu items get their marks from their handlers; the group clears the others.
    if (auto* item = qobject_cast<QAction*>(Sender)) item->setChecked(true);
    // The gain only means something on a calibrated page.
    const bool calibrated = paperScale().has_value();
    for (QAction* item : PaperGainGroup->actions()) item->setEnabled(calibrated);
}

std::optional<PaperScale> TSDIAppForm::paperScale() const {
    if (!PaperSpeedGroup || !PaperGainGroup) return std::nullopt;
    const QAction* speed = PaperSpeedGroup->checkedAction();
    const QAction* gain = PaperGainGroup->checkedAction();
    if (!speed || !gain || speed->data().toDouble() <= 0) return std::nullopt;
    return PaperScale{speed->data().toDouble(), gain->data().toDouble()};
}

void TSDIAppForm::printPageOn(QPrinter& target, const std::optional<std::string>& documentTitle) {
    const ViewControls controls = currentControls();
    const std::vector<std::string> marks = displayFilters_.marks(recording_);
    const PrintInputs inputs{recording_, leads_, settings_, controls, PrintLeadName->isChecked(), &marks};
    if (const std::optional<PaperScale> scale = paperScale()) {
        const SamplingRate rate = samplingRate();
        // The page may reach past the loaded section: it reads on from the file, which must be
        // the one opened; a page cut short where it could not be read is not printed.
        std::string unreadable;
        const std::unique_ptr<ExportFileFrames> file =
            ExportFileFrames::open(recordingPath_, recording_.header, unreadable, recordingIdentity_);
        if (!file && !recordingPath_.empty()) throw std::runtime_error("The recording cannot be read: " + unreadable);
        // The page shows the leads as the screen does: filtered where a filter is on.
        std::unique_ptr<FilteredFrames> shown =
            file ? std::make_unique<FilteredFrames>(*file, displayFilters_.designs(file->channelCount(), filterRate()))
                 : nullptr;
        printCalibratedJob(target, windowTitle().toStdString(), inputs, *scale, rate.milliPerSecond, rate.assumed(),
                           shown.get(), documentTitle);
    } else {
        printReportJob(target, windowTitle().toStdString(), inputs, documentTitle);
    }
}

bool TSDIAppForm::writeExport(const QString& path, const std::function<bool(const std::string&, std::string&)>& produce) {
    std::string error;
    // The dialog has asked before an existing file is replaced. A file that holds an export
    // recording is never replaced from here, nor the open recording itself, whatever was answered.
    const std::string target = localPath(path);
    if (checkOutputTarget(target, recordingPath_, false).target == OutputTarget::HoldsARecording)
        error = target + " is a recording (a LabSystem EP export file); an export never replaces a recording";
    else if (writeExportFile(target, recordingPath_, false, produce, error))
        return true;
    dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Export"), QString::fromStdString(error));
    return false;
}

void TSDIAppForm::ExportPdfClick(QObject*) {
    const std::optional<QString> path = dialogs_->chooseExportFile(
        this, QCoreApplication::translate("Dialog", "PDF report"),
        QCoreApplication::translate("Dialog", "PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"), nullptr);
    if (!path) return;
    // The file's title names the recording's file, not the folders it lies in.
    const std::string title = pdfDocumentTitle(recordingPath_, false);
    writeExport(*path, [this, &title](const std::string& temporary, std::string& error) {
        // The page Print would print, on the paper size and orientation the printer is set to.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(QFile::decodeName(temporary.c_str()));
        const QPageSize::PageSizeId size = printer().pageLayout().pageSize().id();
        pdf.setPageSize(QPageSize(size == QPageSize::Letter ? QPageSize::Letter : QPageSize::A4));
        pdf.setPageOrientation(printer().pageLayout().orientation());
        try {
            printPageOn(pdf, title);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        return true;
    });
}

void TSDIAppForm::ExportPictureClick(QObject*) {
    if (!TraceSurface) return;
    const std::optional<QString> path = dialogs_->chooseExportFile(
        this, QCoreApplication::translate("Dialog", "Picture"),
        QCoreApplication::translate("Dialog", "PNG (*.png)|*.png"), QStringLiteral("png"), nullptr);
    if (!path) return;
    // Exactly what Copy places on the clipboard.
    const QImage picture = renderedTraces().toImage();
    writeExport(*path, [&picture](const std::string& temporary, std::string& error) {
        if (picture.save(QFile::decodeName(temporary.c_str()), "PNG")) return true;
        error = QCoreApplication::translate("Message", "the picture could not be written (the disk may be full)")
                    .toStdString();
        return false;
    });
}

void TSDIAppForm::ExportEdfClick(QObject*) { exportRecording(true); }
void TSDIAppForm::ExportCsvClick(QObject*) { exportRecording(false); }

// The file's own header and channels in file order, whatever the window has rearranged, read
// again for an export, with the rate the readings use; null after saying why it cannot be read.
std::unique_ptr<ExportFileFrames> TSDIAppForm::openForExport(bool anonymize, RecordingExport& job) {
    ReadResult read = readExportFile(recordingPath_, {}, recordingIdentity_);
    std::string error;
    std::unique_ptr<ExportFileFrames> frames;
    if (read.accepted() && read.file)
        frames = ExportFileFrames::open(recordingPath_, read.file->header, error, recordingIdentity_);
    if (!frames) {
        dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Export"),
                              QCoreApplication::translate("Message", "The recording can no longer be read: ") +
                                  QString::fromStdString(!error.empty() ? error
                                                         : read.outcome == ReadOutcome::CannotOpen ? read.reason
                                                                                                    : read.message));
        return nullptr;
    }
    job.header = read.file->header;
    job.channels = read.file->channels;
    const SamplingRate rate = samplingRate();
    job.milliRate = rate.milliPerSecond;
    job.rateAssumed = rate.assumed();
    job.to = frames->frameCount();
    job.anonymize = anonymize;
    return frames;
}

void TSDIAppForm::exportRecording(bool edf) {
    if (recordingPath_.empty()) {
        dialogs_->showMessage(this, QMessageBox::Information, QCoreApplication::translate("Message", "Export"),
                              QCoreApplication::translate("Message", "Open a recording first."));
        return;
    }
    bool anonymize = anonymizeExports_;
    const std::optional<QString> path =
        edf ? dialogs_->chooseExportFile(this, QCoreApplication::translate("Dialog", "EDF+"),
                                         QCoreApplication::translate("Dialog", "EDF+ (*.edf)|*.edf"),
                                         QStringLiteral("edf"), &anonymize)
            : dialogs_->chooseExportFile(this, QCoreApplication::translate("Dialog", "CSV"),
                                         QCoreApplication::translate("Dialog", "CSV (*.csv)|*.csv"),
                                         QStringLiteral("csv"), &anonymize);
    if (!path) return;
    anonymizeExports_ = anonymize;
    std::optional<bool> asShown = false;
    if (displayFilters_.anyOn() && !(asShown = dialogs_->chooseExportAsShown(this))) return;

    RecordingExport job;
    const std::unique_ptr<ExportFileFrames> frames = openForExport(anonymize, job);
    if (!frames) return;
    const SamplingRate rate = samplingRate();
    if (edf) {
        for (const MeasurementReading& r : measurementReadings(measurements_, settings_.sweepNumerator,
                                                               settings_.sweepDenominator, rate.milliPerSecond)) {
            const Measurement& m = measurements_.entries[static_cast<std::size_t>(r.number - 1)];
            job.annotations.push_back({measurementStartSample(m, settings_.sweepNumerator, settings_.sweepDenominator),
                                       r.samples, "caliper " + intervalLabelText(r.samples, IntervalLabel{true, rate})});
        }
    }
    if (*asShown)
        for (int c = 0; c < frames->channelCount(); ++c) job.filters.push_back(displayFilters_.filter(c));
    FilteredFrames shownFrames(*frames, *asShown ? displayFilters_.designs(frames->channelCount(), filterRate())
                                             : std::vector<FilterDesign>{});
    const auto progress = dialogs_->exportProgress(this, edf ? QCoreApplication::translate("Dialog", "Writing EDF+...")
                                                             : QCoreApplication::translate("Dialog", "Writing CSV..."));
    const bool written = writeExport(*path, [&](const std::string& temporary, std::string& why) {
        return edf ? writeEdf(shownFrames, job, temporary, progress, why)
                   : writeCsv(shownFrames, job, false, temporary, progress, why);
    });
    // Nothing past the file's end is written: say where the export stopped.
    if (written && endedEarly(*frames, job.to)) {
        const QString text = QString::fromStdString(endedEarlyText(*frames, job.from));
        dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Export"),
                              text.left(1).toUpper() + text.mid(1) + QLatin1Char('.'));
    }
}

}  // namespace velundia
