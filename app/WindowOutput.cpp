// What the window puts out: the printed page, printer set-up, the clipboard copy and the
// exports. These are the only files the program writes, each at a path the user named in a save
// dialog and never over the open recording; a failed or cancelled export leaves nothing behind.
#include "app/WindowOutput.h"

#include "app/Dialogs.h"
#include "app/SDIMain.h"
#include "app/WindowAxis.h"
#include "app/WindowMarks.h"
#include "app/WindowStudyAnalysis.h"
#include "filter/FilteredFrames.h"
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
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

namespace velundia {

namespace {
// Without a printer the print dialogs have nothing to offer; this says so and where a PDF of
// the page can be made instead.
const char* const NoPrinterText = QT_TRANSLATE_NOOP(
    "Message",
    "No printer is installed, so there is nothing to print on.\n\n"
    "Install a printer on this computer to print from here. A PDF of the printed page can be "
    "made with File, Export, PDF report..., or with the companion tool:\n    velundia-cli print FILE --pdf OUT.pdf");

bool sayWhenNoPrinter(Dialogs& dialogs, QWidget* parent, const QString& title) {
    if (dialogs.printerInstalled()) return false;
    dialogs.showMessage(parent, QMessageBox::Information, title, QCoreApplication::translate("Message", NoPrinterText));
    return true;
}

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

WindowOutput::WindowOutput(TSDIAppForm& window) : window_(window) {}
WindowOutput::~WindowOutput() = default;

void WindowOutput::createMenus() {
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
    TSDIAppForm& w = window_;
    ExportMenu = new QMenu(QCoreApplication::translate("Menu", "Export"), &w);
    ExportMenu->setObjectName(QStringLiteral("ExportMenu"));
    for (const Row& row : rows) {
        QAction* item = ExportMenu->addAction(QCoreApplication::translate("Menu", row.caption));
        item->setObjectName(QString::fromLatin1(row.name));
        w.bindMenuItem(item, row.handler);
    }

    PaperScaleMenu = new QMenu(QCoreApplication::translate("Menu", "Paper scale"), &w);
    PaperScaleMenu->setObjectName(QStringLiteral("PaperScaleMenu"));
    auto addGroup = [this, &w](QActionGroup*& group, const auto& items, int checked) {
        group = new QActionGroup(&w);
        for (const ScaleItem& scale : items) {
            QAction* item = PaperScaleMenu->addAction(QCoreApplication::translate("Menu", scale.caption));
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

void WindowOutput::printPageOn(QPrinter& target, const std::optional<std::string>& documentTitle, bool deidentified,
                               const MorePages& morePages) {
    const ViewControls controls = window_.currentControls();
    const ViewSession& session = window_.session();
    const std::vector<std::string> marks = session.filters().marks(session.recording());
    PrintInputs inputs{session.recording(), session.leads(), session.settings(), controls,
                       window_.PrintLeadName->isChecked(), &marks};
    inputs.overTraces = session.readingsOnPage(controls);
    inputs.headerLines = session.printedPageHeader(controls, deidentified);
    inputs.overCalibrated = session.readingsOnCalibratedPage(controls);
    inputs.calibratedHeader = session.calibratedPageHeader(controls, deidentified);
    const std::string caption = window_.windowTitle().toStdString();
    if (const std::optional<PaperScale> scale = paperScale()) {
        const SamplingRate rate = session.samplingRate();
        // The page may reach past the loaded section: it reads on from the file, which must be
        // the one opened; a page cut short where it could not be read is not printed.
        std::string unreadable;
        const std::unique_ptr<ExportFileFrames> file =
            ExportFileFrames::open(session.path(), session.recording().header, unreadable, session.identity());
        if (!file && !session.path().empty())
            throw std::runtime_error(QCoreApplication::translate("Message", "The recording cannot be read: %1")
                                         .arg(QString::fromStdString(unreadable))
                                         .toStdString());
        // The page shows the leads as the screen does: filtered where a filter is on.
        std::unique_ptr<FilteredFrames> shown =
            file ? std::make_unique<FilteredFrames>(*file,
                                                    session.filters().designs(file->channelCount(), session.filterRate()))
                 : nullptr;
        printCalibratedJob(target, caption, inputs, *scale, rate.milliPerSecond, rate.assumed(), shown.get(),
                           documentTitle, morePages);
    } else {
        printReportJob(target, caption, inputs, documentTitle, morePages);
    }
}

bool WindowOutput::writeExport(const QString& path,
                               const std::function<bool(const std::string&, std::string&)>& produce) {
    std::string error;
    // The dialog has asked before an existing file is replaced. A file that holds an export
    // recording is never replaced from here, nor the open recording itself, whatever was answered.
    const std::string target = localPath(path);
    if (!refuseRecordingTarget(target, error) && writeExportFile(target, window_.session().path(), false, produce, error))
        return true;
    window_.dialogs().showMessage(&window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Export"),
                                  QString::fromStdString(error));
    return false;
}

void WindowOutput::exportPdf() {
    bool anonymize = false;  // every output asks anew (see exportRecording)
    const std::optional<QString> path = window_.dialogs().chooseExportFile(
        &window_, QCoreApplication::translate("Dialog", "PDF report"),
        QCoreApplication::translate("Dialog", "PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"),
        // A page with the header may be de-identified as the exports are: no header, no file name.
        window_.session().marks().pageHeader ? &anonymize : nullptr);
    if (!path) return;
    const bool deidentified = window_.session().marks().pageHeader && anonymize;
    // The file's title names the recording's file, not the folders it lies in.
    const std::string title = pdfDocumentTitle(window_.session().path(), deidentified);
    // While a study analysis is open, its pages follow the printed page.
    const WindowAxis* axis = window_.marks_ ? window_.marks_->axis() : nullptr;
    const MorePages study = axis && axis->study() ? axis->study()->reportPages(deidentified) : MorePages();
    writeExport(*path, [this, &title, deidentified, &study](const std::string& temporary, std::string& error) {
        // The page Print would print, on the paper size and orientation the printer is set to.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(QFile::decodeName(temporary.c_str()));
        const QPageSize::PageSizeId size = printer().pageLayout().pageSize().id();
        pdf.setPageSize(QPageSize(size == QPageSize::Letter ? QPageSize::Letter : QPageSize::A4));
        pdf.setPageOrientation(printer().pageLayout().orientation());
        try {
            printPageOn(pdf, title, deidentified, study);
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
        &window_, QCoreApplication::translate("Dialog", "Picture"),
        QCoreApplication::translate("Dialog", "PNG (*.png)|*.png"), QStringLiteral("png"), nullptr);
    if (!path) return;
    // Exactly what Copy places on the clipboard.
    const QImage picture = window_.session_.traceSurface()->toImage();
    writeExport(*path, [&picture](const std::string& temporary, std::string& error) {
        if (picture.save(QFile::decodeName(temporary.c_str()), "PNG")) return true;
        error = QCoreApplication::translate("Message", "the picture could not be written (the disk may be full)")
                    .toStdString();
        return false;
    });
}

// The file's own header and channels in file order, whatever the window has rearranged, read
// again for an export at the rate the readings use (the shown channels'), the same job
// velundia-cli makes right after an open; null after saying why it cannot be read.
std::unique_ptr<ExportFileFrames> WindowOutput::openForExport(bool anonymize, bool annotations, RecordingExport& job,
                                                              bool keepTypedTexts, bool studyMarks) {
    const ViewSession& session = window_.session();
    ReadResult read = readExportFile(session.path(), {}, session.identity());
    std::string error;
    std::unique_ptr<ExportFileFrames> frames;
    if (read.accepted() && read.file)
        frames = ExportFileFrames::open(session.path(), read.file->header, error, session.identity());
    if (!frames) {
        window_.dialogs().showMessage(
            &window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Export"),
            QCoreApplication::translate("Message", "The recording can no longer be read: ") +
                QString::fromStdString(!error.empty()                          ? error
                                       : read.outcome == ReadOutcome::CannotOpen ? read.reason
                                                                                 : read.message));
        return nullptr;
    }
    job = session.exportJob(read.file->header, read.file->channels, session.samplingRate(), anonymize, annotations,
                            keepTypedTexts, studyMarks);
    job.to = frames->frameCount();
    return frames;
}

// The open recording itself is refused by SafeOutput; another recording is refused here.
bool WindowOutput::refuseRecordingTarget(const std::string& target, std::string& error) const {
    if (checkOutputTarget(target, window_.session().path(), false).target != OutputTarget::HoldsARecording)
        return false;
    error = QCoreApplication::translate("Message",
                                        "%1 is a recording (a LabSystem EP export file); an export never replaces a "
                                        "recording")
                .arg(QFile::decodeName(target.c_str()))
                .toStdString();
    return true;
}

bool WindowOutput::sayNothingOpen() {
    if (window_.session().isOpen()) return false;
    window_.dialogs().showMessage(&window_, QMessageBox::Information, QCoreApplication::translate("Message", "Export"),
                                  QCoreApplication::translate("Message", "Open a recording first."));
    return true;
}

void WindowOutput::exportRecording(bool edf) {
    const ViewSession& session = window_.session();
    Dialogs& dialogs = window_.dialogs();
    if (sayNothingOpen()) return;
    // The Anonymize box starts unticked in every export dialog: a choice made for one file (a
    // de-identified PDF for teaching) is no choice for the next (an EDF+ or DICOM for the
    // record, where a left-out name misfiles the study), so none is carried over unseen.
    bool anonymize = false;
    bool keepTexts = false;  // typed texts leave an anonymized file only when asked for each time
    bool studyMarks = false;  // the study analysis's marks: offered only while there is one, off each time
    const std::optional<QString> path =
        edf ? dialogs.chooseExportFile(&window_, QCoreApplication::translate("Dialog", "EDF+"),
                                       QCoreApplication::translate("Dialog", "EDF+ (*.edf)|*.edf"),
                                       QStringLiteral("edf"), &anonymize, &keepTexts,
                                       session.studyMarks().empty() ? nullptr : &studyMarks)
            : dialogs.chooseExportFile(&window_, QCoreApplication::translate("Dialog", "CSV"),
                                       QCoreApplication::translate("Dialog", "CSV (*.csv)|*.csv"),
                                       QStringLiteral("csv"), &anonymize);
    if (!path) return;
    std::optional<bool> asShown = false;
    if (session.filters().anyOn() && !(asShown = dialogs.chooseExportAsShown(&window_))) return;

    // The completed measurements go into EDF+ as annotations.
    RecordingExport job;
    const std::unique_ptr<ExportFileFrames> frames = openForExport(anonymize, edf, job, keepTexts, studyMarks);
    if (!frames) return;
    if (*asShown)
        for (int c = 0; c < frames->channelCount(); ++c) job.filters.push_back(session.filters().filter(c));
    FilteredFrames shownFrames(*frames, *asShown ? session.filters().designs(frames->channelCount(), session.filterRate())
                                                 : std::vector<FilterDesign>{});
    const auto progress = dialogs.exportProgress(&window_, edf ? QCoreApplication::translate("Dialog", "Writing EDF+...")
                                                               : QCoreApplication::translate("Dialog", "Writing CSV..."));
    const bool written = writeExport(*path, [&](const std::string& temporary, std::string& why) {
        return edf ? writeEdf(shownFrames, job, temporary, progress, why)
                   : writeCsv(shownFrames, job, false, temporary, progress, why);
    });
    // Nothing past the file's end is written: say where the export stopped.
    if (written && endedEarly(*frames, job.to)) {
        const QString text = QString::fromStdString(endedEarlyText(*frames, job.from));
        dialogs.showMessage(&window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Export"),
                            text.left(1).toUpper() + text.mid(1) + QLatin1Char('.'));
    }
}

void WindowOutput::print() {
    if (sayWhenNoPrinter(window_.dialogs(), &window_, QCoreApplication::translate("Message", "Print"))) return;
    // Every print starts at one copy, whatever was chosen the time before.
    printer().setCopyCount(1);
    if (window_.dialogs().confirmPrint(&window_, printer())) window_.PrintReport();
}

void WindowOutput::setUpPrinter() {
    if (sayWhenNoPrinter(window_.dialogs(), &window_, QCoreApplication::translate("Message", "Printer Setup"))) return;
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
    const QString title = twelveLead ? QCoreApplication::translate("Dialog", "DICOM 12-lead ECG")
                                     : QCoreApplication::translate("Dialog", "DICOM EP study");
    if (sayNothingOpen()) return;
    bool anonymize = false;  // every output asks anew (see exportRecording)
    bool keepTexts = false;  // typed texts leave an anonymized file only when asked for each time
    bool studyMarks = false;  // the study analysis's marks: offered only while there is one, off each time
    const std::optional<QString> path = dialogs.chooseExportFile(
        &window_, title, QCoreApplication::translate("Dialog", "DICOM (*.dcm)|*.dcm"), QStringLiteral("dcm"),
        &anonymize, &keepTexts, session.studyMarks().empty() ? nullptr : &studyMarks);
    if (!path) return;
    // As recorded or as shown, as the other exports ask while a filter is on.
    std::optional<bool> asShown = false;
    if (session.filters().anyOn() && !(asShown = dialogs.chooseExportAsShown(&window_))) return;

    RecordingExport job;
    const std::unique_ptr<ExportFileFrames> frames = openForExport(anonymize, true, job, keepTexts, studyMarks);
    if (!frames) return;
    if (*asShown)
        for (int c = 0; c < frames->channelCount(); ++c) job.filters.push_back(session.filters().filter(c));
    FilteredFrames shownFrames(*frames, *asShown ? session.filters().designs(frames->channelCount(), session.filterRate())
                                                 : std::vector<FilterDesign>{});
    // The ECG begins where the visible window does.
    if (twelveLead) job.from = std::min<int64_t>(session.fileFrame(window_.currentControls().firstSample), job.to - 1);

    const std::string target = localPath(*path);
    DicomWritten written;
    std::string error;
    // As every export from the window: never over another recording, whatever the dialog asked.
    bool ok = false;
    if (!refuseRecordingTarget(target, error)) {
        if (twelveLead) {
            ok = writeDicomEcg(shownFrames, job, target, session.path(), false, written, error);
        } else {
            const auto progress =
                dialogs.exportProgress(&window_, QCoreApplication::translate("Dialog", "Writing DICOM..."));
            ok = writeDicomEpSeries(shownFrames, job, target, session.path(), false, 0, progress, written, error);
        }
    }
    if (!ok) {
        dialogs.showMessage(&window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Export"),
                            QString::fromStdString(error));
        return;
    }
    // Nothing past the file's end is written: say where the export stopped.
    if (written.endedEarly) {
        const QString text = QString::fromStdString(endedEarlyText(*frames, job.from));
        dialogs.showMessage(&window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Export"),
                            text.left(1).toUpper() + text.mid(1) + QLatin1Char('.'));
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
