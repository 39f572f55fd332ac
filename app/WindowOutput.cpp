// What the window puts out: the printed page, printer set-up, the clipboard copy and the
// exports. These are the only files the program writes, each at a path the user named in a save
// dialog and never over the open recording; a failed or cancelled export leaves nothing behind.
#include "app/WindowOutput.h"

#include "app/Dialogs.h"
#include "app/SDIMain.h"
#include "output/CsvExport.h"
#include "output/DicomExport.h"
#include "output/EdfExport.h"
#include "output/PrintJob.h"
#include "output/PrintReport.h"
#include "output/PrinterChoice.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <exception>
#include <memory>

namespace velundia {

namespace {
// Without a printer the print dialogs have nothing to offer; this says so and where a PDF of
// the page can be made instead.
const char* const NoPrinterText =
    "No printer is installed, so there is nothing to print on.\n\n"
    "Install a printer on this computer to print from here. A PDF of the printed page can be "
    "made with File, Export, PDF report..., or with the companion tool:\n    velundia-cli print FILE --pdf OUT.pdf";

bool sayWhenNoPrinter(Dialogs& dialogs, QWidget* parent, const QString& title) {
    if (dialogs.printerInstalled()) return false;
    dialogs.showMessage(parent, QMessageBox::Information, title, QString::fromUtf8(NoPrinterText));
    return true;
}

using Handler = void (TSDIAppForm::*)(QObject*);

struct ScaleItem {
    const char* caption;
    double value;  // 0: as on screen
};
constexpr ScaleItem PaperSpeeds[] = {{"As on screen", 0}, {"12.5 mm/s", 12.5}, {"25 mm/s", 25},
                                     {"50 mm/s", 50},     {"100 mm/s", 100},   {"200 mm/s", 200}};
constexpr ScaleItem PaperGains[] = {{"5 mm/mV", 5}, {"10 mm/mV", 10}, {"20 mm/mV", 20}};
constexpr int DefaultGainItem = 1;

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

WindowOutput::WindowOutput(TSDIAppForm& window) : window_(window) {}
WindowOutput::~WindowOutput() = default;

void WindowOutput::createMenus() {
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
        {"ExportDicom", "DICOM EP study...", &TSDIAppForm::ExportDicomClick},
        {"ExportDicomEcg", "DICOM 12-lead ECG...", &TSDIAppForm::ExportDicomEcgClick},
    };
    TSDIAppForm& w = window_;
    ExportMenu = new QMenu(QStringLiteral("Export"), &w);
    ExportMenu->setObjectName(QStringLiteral("ExportMenu"));
    for (const Row& row : rows) {
        QAction* item = ExportMenu->addAction(QString::fromLatin1(row.caption));
        item->setObjectName(QString::fromLatin1(row.name));
        w.bindMenuItem(item, row.handler);
    }

    PaperScaleMenu = new QMenu(QStringLiteral("Paper scale"), &w);
    PaperScaleMenu->setObjectName(QStringLiteral("PaperScaleMenu"));
    auto addGroup = [this, &w](QActionGroup*& group, const auto& items, int checked) {
        group = new QActionGroup(&w);
        for (const ScaleItem& scale : items) {
            QAction* item = PaperScaleMenu->addAction(QString::fromLatin1(scale.caption));
            item->setCheckable(true);
            item->setData(scale.value);
            group->addAction(item);
            w.bindMenuItem(item, &TSDIAppForm::PaperScaleClick);
        }
        group->actions().at(checked)->setChecked(true);
    };
    addGroup(PaperSpeedGroup, PaperSpeeds, 0);
    PaperScaleMenu->addSeparator();
    addGroup(PaperGainGroup, PaperGains, DefaultGainItem);
    paperScaleChosen(nullptr);

    // After the specified File items, before the separator above Exit.
    w.File1->insertMenu(w.N1, ExportMenu);
    w.File1->insertMenu(w.N1, PaperScaleMenu);
}

void WindowOutput::paperScaleChosen(QObject* Sender) {
    // Menu items get their marks from their handlers; the group clears the others.
    if (auto* item = qobject_cast<QAction*>(Sender)) item->setChecked(true);
    // The gain only means something on a calibrated page.
    const bool calibrated = paperScale().has_value();
    for (QAction* item : PaperGainGroup->actions()) item->setEnabled(calibrated);
}

std::optional<PaperScale> WindowOutput::paperScale() const {
    if (!PaperSpeedGroup || !PaperGainGroup) return std::nullopt;
    const QAction* speed = PaperSpeedGroup->checkedAction();
    const QAction* gain = PaperGainGroup->checkedAction();
    if (!speed || !gain || speed->data().toDouble() <= 0) return std::nullopt;
    return PaperScale{speed->data().toDouble(), gain->data().toDouble()};
}

void WindowOutput::printPageOn(QPrinter& target) {
    const ViewControls controls = window_.currentControls();
    const ViewSession& session = window_.session();
    const PrintInputs inputs{session.recording(), session.leads(), session.settings(), controls,
                             window_.PrintLeadName->isChecked()};
    const std::string caption = window_.windowTitle().toStdString();
    if (const std::optional<PaperScale> scale = paperScale()) {
        const SamplingRate rate = session.samplingRate();
        // The page may reach past the loaded section: it reads on from the file.
        std::string unreadable;
        const std::unique_ptr<ExportFileFrames> file =
            ExportFileFrames::open(session.path(), session.recording().header, unreadable);
        printCalibratedJob(target, caption, inputs, *scale, rate.milliPerSecond, rate.assumed(), file.get());
    } else {
        printReportJob(target, caption, inputs);
    }
}

bool WindowOutput::writeExport(const QString& path,
                               const std::function<bool(const std::string&, std::string&)>& produce) {
    std::string error;
    // The dialog has asked before an existing file is replaced; that answer also lets a file that
    // holds an export recording go. The open recording itself is refused whatever was answered.
    if (writeExportFile(localPath(path), window_.session().path(), true, produce, error)) return true;
    window_.dialogs().showMessage(&window_, QMessageBox::Warning, QStringLiteral("Export"),
                                  QString::fromStdString(error));
    return false;
}

void WindowOutput::exportPdf() {
    const std::optional<QString> path = window_.dialogs().chooseExportFile(
        &window_, QStringLiteral("PDF report"), QStringLiteral("PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"), nullptr);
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

void WindowOutput::exportPicture() {
    if (!window_.surfacesExist()) return;
    const std::optional<QString> path = window_.dialogs().chooseExportFile(
        &window_, QStringLiteral("Picture"), QStringLiteral("PNG (*.png)|*.png"), QStringLiteral("png"), nullptr);
    if (!path) return;
    // Exactly what Copy places on the clipboard.
    const QImage picture = window_.session_.traceSurface()->toImage();
    writeExport(*path, [&picture](const std::string& temporary, std::string& error) {
        if (picture.save(QFile::decodeName(temporary.c_str()), "PNG")) return true;
        error = "the picture could not be written (the disk may be full)";
        return false;
    });
}

void WindowOutput::exportRecording(bool edf) {
    const ViewSession& session = window_.session();
    Dialogs& dialogs = window_.dialogs();
    if (session.path().empty()) {
        dialogs.showMessage(&window_, QMessageBox::Information, QStringLiteral("Export"),
                            QStringLiteral("Open a recording first."));
        return;
    }
    bool anonymize = anonymizeExports_;
    const std::optional<QString> path =
        edf ? dialogs.chooseExportFile(&window_, QStringLiteral("EDF+"), QStringLiteral("EDF+ (*.edf)|*.edf"),
                                       QStringLiteral("edf"), &anonymize)
            : dialogs.chooseExportFile(&window_, QStringLiteral("CSV"), QStringLiteral("CSV (*.csv)|*.csv"),
                                       QStringLiteral("csv"), &anonymize);
    if (!path) return;
    anonymizeExports_ = anonymize;

    // The file's own header and channels in file order, whatever the window has rearranged.
    ReadResult read = readExportFile(session.path());
    std::string error;
    std::unique_ptr<ExportFileFrames> frames;
    if (read.accepted() && read.file) frames = ExportFileFrames::open(session.path(), read.file->header, error);
    if (!frames) {
        dialogs.showMessage(&window_, QMessageBox::Warning, QStringLiteral("Export"),
                            QStringLiteral("The recording can no longer be read: ") +
                                QString::fromStdString(error.empty() ? read.message + read.reason : error));
        return;
    }
    // At the rate the window's readings give (the shown channels'), the one velundia-cli gives
    // right after an open; the completed measurements go into EDF+ as annotations.
    RecordingExport job =
        session.exportJob(read.file->header, read.file->channels, session.samplingRate(), anonymize, edf);
    job.to = frames->frameCount();
    const auto progress =
        dialogs.exportProgress(&window_, edf ? QStringLiteral("Writing EDF+...") : QStringLiteral("Writing CSV..."));
    writeExport(*path, [&](const std::string& temporary, std::string& why) {
        return edf ? writeEdf(*frames, job, temporary, progress, why)
                   : writeCsv(*frames, job, false, temporary, progress, why);
    });
}

void WindowOutput::print() {
    if (sayWhenNoPrinter(window_.dialogs(), &window_, QStringLiteral("Print"))) return;
    // Every print starts at one copy, whatever was chosen the time before.
    printer().setCopyCount(1);
    if (window_.dialogs().confirmPrint(&window_, printer())) window_.PrintReport();
}

void WindowOutput::setUpPrinter() {
    if (sayWhenNoPrinter(window_.dialogs(), &window_, QStringLiteral("Printer Setup"))) return;
    // What is confirmed there stays on the printer the print dialog uses; a cancelled set-up
    // leaves it as it was, whatever the dialog touched while it was open.
    const PrinterChoice before = choiceOf(printer());
    if (!window_.dialogs().setUpPrinter(&window_, printer())) restoreChoice(printer(), before);
}

void WindowOutput::copy() {
    // The traces as last rendered: the measurements live only on the OverlaySurface and the
    // lead names are controls of their own, so neither is on the copy.
    if (!window_.surfacesExist()) return;
    QGuiApplication::clipboard()->setImage(window_.session_.traceSurface()->toImage());
}

// A printer that cannot start or finish the job throws; the error leaves the handler and the
// application shows it.
void WindowOutput::printPage() { printPageOn(printer()); }

// In the printer's own dots, as the printed report's geometry counts them (a screen-resolution
// printer would round the page to 96 dots per inch and print every stroke at width 0).
QPrinter& WindowOutput::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

// The DICOM items: the recording as EP study objects for the hospital's archive, and ten seconds
// of the twelve leads as a 12-lead ECG object; all files or none.
void WindowOutput::exportDicom(bool twelveLead) {
    const ViewSession& session = window_.session();
    Dialogs& dialogs = window_.dialogs();
    const QString title = twelveLead ? QStringLiteral("DICOM 12-lead ECG") : QStringLiteral("DICOM EP study");
    if (session.path().empty()) {
        dialogs.showMessage(&window_, QMessageBox::Information, QStringLiteral("Export"),
                            QStringLiteral("Open a recording first."));
        return;
    }
    bool anonymize = anonymizeExports_;
    const std::optional<QString> path = dialogs.chooseExportFile(&window_, title, QStringLiteral("DICOM (*.dcm)|*.dcm"),
                                                                 QStringLiteral("dcm"), &anonymize);
    if (!path) return;
    anonymizeExports_ = anonymize;

    // The file's own header and channels in file order, whatever the window has rearranged.
    ReadResult read = readExportFile(session.path());
    std::string error;
    std::unique_ptr<ExportFileFrames> frames;
    if (read.accepted() && read.file) frames = ExportFileFrames::open(session.path(), read.file->header, error);
    if (!frames) {
        dialogs.showMessage(&window_, QMessageBox::Warning, QStringLiteral("Export"),
                            QStringLiteral("The recording can no longer be read: ") +
                                QString::fromStdString(error.empty() ? read.message + read.reason : error));
        return;
    }
    RecordingExport job =
        session.exportJob(read.file->header, read.file->channels, session.samplingRate(), anonymize, true);
    job.to = frames->frameCount();
    // The ECG begins where the visible window does.
    if (twelveLead) job.from = std::min<int64_t>(session.fileFrame(window_.currentControls().firstSample), job.to - 1);

    const std::string target = localPath(*path);
    DicomWritten written;
    bool ok = false;
    if (twelveLead) {
        ok = writeDicomEcg(*frames, job, target, session.path(), true, written, error);
    } else {
        const auto progress = dialogs.exportProgress(&window_, QStringLiteral("Writing DICOM..."));
        ok = writeDicomEpSeries(*frames, job, target, session.path(), true, 0, progress, written, error);
    }
    if (!ok) {
        dialogs.showMessage(&window_, QMessageBox::Warning, QStringLiteral("Export"), QString::fromStdString(error));
        return;
    }
    // A split series or a resampled ECG is said; a plain export is silent, as the others are.
    if (!written.notes.empty()) {
        QString text;
        for (const std::string& note : written.notes)
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(note);
        dialogs.showMessage(&window_, QMessageBox::Information, title, text);
    }
}

}  // namespace velundia
