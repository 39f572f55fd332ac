// Exports: the printed page as PDF, the trace picture as PNG, the recording as EDF+ or CSV.
// These are the only files the program writes, each at a path the user named in a save dialog
// and never over the open recording; a failed or cancelled export leaves nothing behind.
#include "app/SDIMain.h"

#include "app/Dialogs.h"
#include "output/CsvExport.h"
#include "output/EdfExport.h"
#include "output/PrintJob.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>

#include <exception>
#include <memory>

namespace velundia {

namespace {

using Handler = void (TSDIAppForm::*)(QObject*);

struct ScaleItem {
    const char* caption;
    double value;  // 0: as on screen
};
constexpr ScaleItem PaperSpeeds[] = {{"As on screen", 0}, {"12.5 mm/s", 12.5}, {"25 mm/s", 25},
                                     {"50 mm/s", 50},      {"100 mm/s", 100},   {"200 mm/s", 200}};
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
        {"ExportPdf", "PDF report...", &TSDIAppForm::ExportPdfClick},
        {"ExportPicture", "Picture...", &TSDIAppForm::ExportPictureClick},
        {"ExportEdf", "EDF+...", &TSDIAppForm::ExportEdfClick},
        {"ExportCsv", "CSV...", &TSDIAppForm::ExportCsvClick},
    };
    ExportMenu = new QMenu(QStringLiteral("Export"), this);
    ExportMenu->setObjectName(QStringLiteral("ExportMenu"));
    for (const Row& row : rows) {
        QAction* item = ExportMenu->addAction(QString::fromLatin1(row.caption));
        item->setObjectName(QString::fromLatin1(row.name));
        bindMenuItem(item, row.handler);
    }

    PaperScaleMenu = new QMenu(QStringLiteral("Paper scale"), this);
    PaperScaleMenu->setObjectName(QStringLiteral("PaperScaleMenu"));
    auto addGroup = [this](QActionGroup*& group, const auto& items, int checked) {
        group = new QActionGroup(this);
        for (const ScaleItem& scale : items) {
            QAction* item = PaperScaleMenu->addAction(QString::fromLatin1(scale.caption));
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

void TSDIAppForm::printPageOn(QPrinter& target) {
    const ViewControls controls = currentControls();
    const PrintInputs inputs{session_.recording(), session_.leads(), session_.settings(), controls,
                             PrintLeadName->isChecked()};
    if (const std::optional<PaperScale> scale = paperScale()) {
        const SamplingRate rate = samplingRate();
        // The page may reach past the loaded section: it reads on from the file.
        std::string unreadable;
        const std::unique_ptr<ExportFileFrames> file =
            ExportFileFrames::open(session_.path(), session_.recording().header, unreadable);
        printCalibratedJob(target, windowTitle().toStdString(), inputs, *scale, rate.milliPerSecond, rate.assumed(),
                           file.get());
    } else {
        printReportJob(target, windowTitle().toStdString(), inputs);
    }
}

bool TSDIAppForm::writeExport(const QString& path, const std::function<bool(const std::string&, std::string&)>& produce) {
    std::string error;
    // The dialog has asked before an existing file is replaced; that answer also lets a file that
    // holds an export recording go. The open recording itself is refused whatever was answered.
    if (writeExportFile(localPath(path), session_.path(), true, produce, error)) return true;
    dialogs_->showMessage(this, QMessageBox::Warning, QStringLiteral("Export"), QString::fromStdString(error));
    return false;
}

void TSDIAppForm::ExportPdfClick(QObject*) {
    const std::optional<QString> path = dialogs_->chooseExportFile(
        this, QStringLiteral("PDF report"), QStringLiteral("PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"), nullptr);
    if (!path) return;
    writeExport(*path, [this](const std::string& temporary, std::string& error) {
        // The page Print would print, on the paper size and orientation the printer is set to.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(QFile::decodeName(temporary.c_str()));
        const QPageSize::PageSizeId size = printer().pageLayout().pageSize().id();
        pdf.setPageSize(QPageSize(size == QPageSize::Letter ? QPageSize::Letter : QPageSize::A4));
        pdf.setPageOrientation(printer().pageLayout().orientation());
        try {
            printPageOn(pdf);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        return true;
    });
}

void TSDIAppForm::ExportPictureClick(QObject*) {
    if (!surfacesExist()) return;
    const std::optional<QString> path = dialogs_->chooseExportFile(
        this, QStringLiteral("Picture"), QStringLiteral("PNG (*.png)|*.png"), QStringLiteral("png"), nullptr);
    if (!path) return;
    // Exactly what Copy places on the clipboard.
    const QImage picture = session_.traceSurface()->toImage();
    writeExport(*path, [&picture](const std::string& temporary, std::string& error) {
        if (picture.save(QFile::decodeName(temporary.c_str()), "PNG")) return true;
        error = "the picture could not be written (the disk may be full)";
        return false;
    });
}

void TSDIAppForm::ExportEdfClick(QObject*) { exportRecording(true); }
void TSDIAppForm::ExportCsvClick(QObject*) { exportRecording(false); }

void TSDIAppForm::exportRecording(bool edf) {
    if (session_.path().empty()) {
        dialogs_->showMessage(this, QMessageBox::Information, QStringLiteral("Export"),
                              QStringLiteral("Open a recording first."));
        return;
    }
    bool anonymize = anonymizeExports_;
    const std::optional<QString> path =
        edf ? dialogs_->chooseExportFile(this, QStringLiteral("EDF+"), QStringLiteral("EDF+ (*.edf)|*.edf"),
                                         QStringLiteral("edf"), &anonymize)
            : dialogs_->chooseExportFile(this, QStringLiteral("CSV"), QStringLiteral("CSV (*.csv)|*.csv"),
                                         QStringLiteral("csv"), &anonymize);
    if (!path) return;
    anonymizeExports_ = anonymize;

    // The file's own header and channels in file order, whatever the window has rearranged.
    ReadResult read = readExportFile(session_.path());
    std::string error;
    std::unique_ptr<ExportFileFrames> frames;
    if (read.accepted() && read.file) frames = ExportFileFrames::open(session_.path(), read.file->header, error);
    if (!frames) {
        dialogs_->showMessage(this, QMessageBox::Warning, QStringLiteral("Export"),
                              QStringLiteral("The recording can no longer be read: ") +
                                  QString::fromStdString(error.empty() ? read.message + read.reason : error));
        return;
    }
    // At the rate the window's readings give (the shown channels'), the one velundia-cli gives
    // right after an open; the completed measurements go into EDF+ as annotations.
    RecordingExport job = session_.exportJob(read.file->header, read.file->channels, samplingRate(), anonymize, edf);
    job.to = frames->frameCount();
    const auto progress = dialogs_->exportProgress(this, edf ? QStringLiteral("Writing EDF+...")
                                                             : QStringLiteral("Writing CSV..."));
    writeExport(*path, [&](const std::string& temporary, std::string& why) {
        return edf ? writeEdf(*frames, job, temporary, progress, why)
                   : writeCsv(*frames, job, false, temporary, progress, why);
    });
}

}  // namespace velundia
