#pragma once

#include "output/CalibratedPage.h"
#include "output/PrintJob.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QActionGroup;
class QMenu;
class QObject;
class QPrinter;

namespace velundia {

class ExportFileFrames;
struct RecordingExport;
class TSDIAppForm;

// What the window puts out: the printed page and the printer set-up, the copy on the clipboard,
// and the exports (the page as PDF, the picture as PNG, the whole recording as EDF+, CSV or DICOM) with
// File, Export and File, Paper scale. These are the only files the program writes, each at a
// path the user named in a save dialog and never over the open recording. Nothing here changes
// what the window shows.
class WindowOutput {
public:
    explicit WindowOutput(TSDIAppForm& window);
    ~WindowOutput();
    WindowOutput(const WindowOutput&) = delete;
    WindowOutput& operator=(const WindowOutput&) = delete;

    void createMenus();  // File, Export and Paper scale, before Exit's separator

    void print();      // File, Print: the dialog, then the page
    void printPage();  // the page on the printer as set up (PrintReport)
    void setUpPrinter();
    void copy();  // the traces as last rendered on the clipboard
    void exportPdf();
    void exportPicture();
    void exportRecording(bool edf);
    void exportDicom(bool twelveLead);  // the EP study, or ten seconds of the twelve leads as an ECG
    void paperScaleChosen(QObject* item);

private:
    QPrinter& printer();
    std::optional<PaperScale> paperScale() const;  // nothing while "As on screen" is chosen
    // Calibrated when a paper scale is chosen; a PDF file passes its title. A de-identified page
    // carries no header.
    // morePages: the pages after it (a PDF's study analysis).
    void printPageOn(QPrinter& target, const std::optional<std::string>& documentTitle = std::nullopt,
                     bool deidentified = false, const MorePages& morePages = {});
    std::unique_ptr<ExportFileFrames> openForExport(bool anonymize, bool annotations, RecordingExport& job,
                                                    bool keepTypedTexts = false, bool studyMarks = false);
    bool refuseRecordingTarget(const std::string& target, std::string& error) const;
    bool sayNothingOpen();  // says "Open a recording first." when nothing is open
    bool writeExport(const QString& path, const std::function<bool(const std::string&, std::string&)>& produce);

    TSDIAppForm& window_;
    std::unique_ptr<QPrinter> printer_;
    QMenu* ExportMenu = nullptr;              // File, Export
    QMenu* PaperScaleMenu = nullptr;          // File, Paper scale
    QActionGroup* PaperSpeedGroup = nullptr;  // "As on screen" or a speed in mm/s
    QActionGroup* PaperGainGroup = nullptr;   // mm/mV
};

}  // namespace velundia
