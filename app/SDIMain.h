#pragma once

#include "filter/DisplayFilters.h"
#include "interaction/Measurement.h"
#include "interaction/MeasurementReadings.h"
#include "interaction/Overlay.h"
#include "interaction/SamplingRate.h"
#include "output/CalibratedPage.h"
#include "recording/OverviewColumns.h"
#include "recording/SectionReader.h"
#include "recording/LeadSettings.h"
#include "recording/Recording.h"
#include "view/RasterSurface.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QObject;
class QPrinter;
class QProgressBar;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;
class QActionGroup;

namespace velundia {

class ClickLabel;
class ExportFileFrames;
struct RecordingExport;
class Dialogs;
class MeasurementTable;
class OverviewColumnsWorker;
class PictureBox;
class TAboutBox;

// Mouse buttons and held keys as the pointer handlers receive them.
enum class MouseButton { Left, Right, Middle };
struct ShiftState {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// The main window. It owns all state of the program and every control under its documented
// name (also its object name). Handlers are thin: read the controls, call the logic, push the
// results into the controls and call the drawing steps in their fixed order.
class TSDIAppForm : public QMainWindow {
public:
    explicit TSDIAppForm(QWidget* parent = nullptr);
    ~TSDIAppForm() override;

    // The version dialog, created after the main window; Help, Version shows it.
    void setAboutBox(TAboutBox& aboutBox) { AboutBox = &aboutBox; }

    // The dialogs and message boxes go through this seam, so tests can answer them.
    void setDialogs(std::unique_ptr<Dialogs> dialogs);
    Dialogs& dialogs() { return *dialogs_; }

    // Read access for tests and for the window's own helpers.
    const Recording& recording() const { return recording_; }
    const LeadSettings& leads() const { return leads_; }
    const ViewSettings& viewSettings() const { return settings_; }
    const MeasurementList& measurements() const { return measurements_; }
    // The traces as last rendered (drawn now if they went straight into the trace box since).
    const RasterSurface* traceSurface() const;
    const RasterSurface* overviewSurface() const { return OverviewSurface.get(); }
    const RasterSurface* overlaySurface() const;
    // How many times RebuildSurfaces has run since start-up.
    int surfaceRebuilds() const { return surfaceRebuilds_; }
    // The control-held settings as the renderers read them right now.
    ViewControls currentControls() const;

    // --- shell ---
    void FileNew1Execute(QObject* Sender);
    void FileOpen1Execute(QObject* Sender);
    // What File, Open does once its dialog has answered; a file named at start or dropped on the
    // window is opened through it, with the same messages.
    void openPath(const QString& path);
    void FileSave1Execute(QObject* Sender);
    void FileExit1Execute(QObject* Sender);
    void HelpAbout1Execute(QObject* Sender);
    void FormResize(QObject* Sender);
    void PageControl1Change(QObject* Sender);

    // --- Tool menu and its check boxes ---
    void ClipClick(QObject* Sender);
    void MoveClick(QObject* Sender);
    void BrClick(QObject* Sender);
    void RooClick(QObject* Sender);
    void GBackClick(QObject* Sender);
    void TwelveClick(QObject* Sender);
    void PrintLeadNameClick(QObject* Sender);
    void CheckBox1Click(QObject* Sender);
    void CheckBox2Click(QObject* Sender);
    void CheckBox3Click(QObject* Sender);
    void CheckBox4Click(QObject* Sender);
    void CheckBox5Click(QObject* Sender);
    void CheckBox6Click(QObject* Sender);

    // --- view ---
    void RadioButtonS1Click(QObject* Sender);
    void ScrollBar3Change(QObject* Sender);
    void ScrollBarGChange(QObject* Sender);
    void ScrollBarXChange(QObject* Sender);
    void ScrollBarE0Change(QObject* Sender);
    void PaintBox1Paint(QObject* Sender);
    void PaintBox3Paint(QObject* Sender);

    // --- divider ---
    void SpeedButtonS1Click(QObject* Sender);
    void SpeedButtonS3Click(QObject* Sender);
    void PaintBox1MouseDown(QObject* Sender, MouseButton Button, ShiftState Shift, int X, int Y);
    void PaintBox1MouseMove(QObject* Sender, ShiftState Shift, int X, int Y);
    void PaintBox1MouseUp(QObject* Sender, MouseButton Button, ShiftState Shift, int X, int Y);

    // --- leads ---
    void CheckListBox1Click(QObject* Sender);
    void CheckListBox1ClickCheck(QObject* Sender);
    void LabelE1Click(QObject* Sender);
    void LabelE1MouseMove(QObject* Sender);
    void ComboBox1Change(QObject* Sender);
    void ScrollBar1Change(QObject* Sender);
    void ScrollBar4Change(QObject* Sender);
    void ScrollBar2Change(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton12Click(QObject* Sender);
    void NN0Click(QObject* Sender);
    void NN1Click(QObject* Sender);
    void NN2Click(QObject* Sender);
    void NN3Click(QObject* Sender);
    void NN4Click(QObject* Sender);
    void NN5Click(QObject* Sender);
    void NN6Click(QObject* Sender);
    void NN7Click(QObject* Sender);

    // --- sections of a long recording (SDIMainSections.cpp) ---
    void SectionNextClick(QObject* Sender);      // Alt+PageDown: the next section, overlapping one window
    void SectionPreviousClick(QObject* Sender);  // Alt+PageUp
    void SectionFirstClick(QObject* Sender);     // Alt+Home
    void SectionLastClick(QObject* Sender);      // Alt+End
    void PaintBox3MouseDown(QObject* Sender, MouseButton Button, ShiftState Shift, int X, int Y);
    void PaintBox3MouseMove(QObject* Sender, ShiftState Shift, int X, int Y);
    void PaintBox3MouseUp(QObject* Sender, MouseButton Button, ShiftState Shift, int X, int Y);
    // The section text of the status bar; empty while the store holds the whole recording.
    QString sectionStatus() const;
    // Waits for the overview pass over the file and applies its result (tests, screenshots).
    void waitForOverviewColumns();

    // --- output ---
    void PrintECGClick(QObject* Sender);
    void PrintSetup1Click(QObject* Sender);
    void Copy1Click(QObject* Sender);

    // --- readings of the measurements (SDIMainReadings.cpp) ---
    void CopyMeasurementsClick(QObject* Sender);  // the table as tab-separated text on the clipboard
    void IntervalInMsClick(QObject* Sender);      // the trace's numbers in ms or in samples
    void MeasurementTableClick(QObject* Sender);  // shows the measurement table
    // The recording's rate from the shown channels, and the table as it is copied.
    SamplingRate samplingRate() const;
    std::string measurementTableText() const;
    MeasurementTable* measurementTable() const { return MeasurementTableWindow; }

    // --- exports (SDIMainExport.cpp): the only files the program writes, each named by the
    // user in a save dialog ---
    void ExportPdfClick(QObject* Sender);      // the page Print would print, as PDF
    void ExportPictureClick(QObject* Sender);  // what Copy would copy, as PNG
    void ExportEdfClick(QObject* Sender);      // the whole recording as EDF+
    void ExportCsvClick(QObject* Sender);      // the whole recording as CSV
    void ExportDicomClick(QObject* Sender);    // the whole recording as DICOM EP objects (SDIMainDicom.cpp)
    void ExportDicomEcgClick(QObject* Sender);  // ten seconds of the twelve leads as a DICOM ECG
    void PaperScaleClick(QObject* Sender);     // File, Paper scale: true millimetres on the page

    // --- display filters (SDIMainFilters.cpp) ---
    void FiltersClick(QObject* Sender);  // Tool, Filters...: the dialog of the shown leads' filters
    const DisplayFilters& displayFilters() const { return displayFilters_; }

    // --- the window's language (SDIMainLanguage.cpp): Help, Language ---
    void LanguageClick(QObject* Sender);          // an item of Help, Language: the window in that language
    void RememberLanguageClick(QObject* Sender);  // Help, Language, Remember: kept for the next start, or forgotten

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Construction of the window's parts (SDIMainMenus.cpp, SDIMainPages.cpp, SDIMainTextPages.cpp).
    void createMenus();
    void createExportMenu();  // File, Export and Paper scale, before Exit's separator
    void createLanguageMenu();  // Help, Language, after the version item
    void languageChanged();     // puts the texts made of several parts again, in the new language
    // The printed page, calibrated when a paper scale is chosen; a PDF file passes its title.
    void printPageOn(QPrinter& target, const std::optional<std::string>& documentTitle = std::nullopt);
    std::optional<PaperScale> paperScale() const;  // nothing while "As on screen" is chosen
    void exportRecording(bool edf);
    void exportDicom(bool twelveLead);
    std::unique_ptr<ExportFileFrames> openForExport(bool anonymize, RecordingExport& job);
    bool writeExport(const QString& path, const std::function<bool(const std::string&, std::string&)>& produce);
    void createIcecgPage(QWidget* page);
    void createCalibrationPage(QWidget* page);
    void createHeaderPage(QWidget* page);
    void createChannelPage(QWidget* page);
    void createToolStrip();
    void createLeadColumn();
    void createDrawingArea();
    void bindEvents();
    void bindMenuItem(QAction* item, void (TSDIAppForm::*handler)(QObject*));
    void measurePageOverhead();  // pageOverhead_ from the menu bar, tab bar and status bar
    void dockPages(QSize windowClient);  // places the docked controls for a client size
    void setPageFromCode(int index);      // without running PageControl1Change
    void LimitWindowSize();               // the smallest size, capped to the screen (SDIMainWindowSize.cpp)

    // Drawing steps, always called in the order the handlers give (SDIMainView.cpp).
    void RebuildSurfaces();
    void RenderTraces();
    void RenderOverview();
    void DrawViewportFrame();
    void PlaceLeadLabels();
    void PresentOverlay();
    void FillHeaderPage();
    void ReorderLeadsByPosition();
    void PrintReport();
    void runSelectionSteps();      // the common body of CheckListBox1Click and LabelE1Click
    void showCurrentLeadValues();  // NN marks, Label49, Label50, Label63, ScrollBar1, ScrollBar4
    void createSheetLeadNotice();  // SheetLeadNotice and SheetCellLeads (SDIMainSheetNotice.cpp)
    void showSheetLeadNotice();    // after a change of the channels, the sheet switch or the page
    void setGainStepFromMenu(int step);
    void setScrollRangeX();        // maximum of ScrollBarX from the visible window
    void clearMeasurementList();   // count 0, divider idle, its caption black
    void syncDividerCaption();
    void fillChannelGrid();        // SGChannel from the channel table
    void fillLeadLists(const ViewControls& reset);  // ComboBox1 and CheckListBox1 after an open
    void flipCheck(QAction* item); // a Tool item's mark, flipped by its box's handler
    OverlayScene overlayScene();   // what the overlay and the divider draw on; needs the surfaces
    // The OverlaySurface is PaintBox1's own picture: PaintBox1 owns it and re-creates it when its
    // size changes, so it is asked for at every use and never kept. It exists with the others.
    RasterSurface& OverlaySurface();
    bool surfacesExist() const { return TraceSurface && OverviewSurface; }
    // TraceSurface with the traces last rendered: they went straight into the trace box, so it
    // is drawn from the inputs kept for it when first asked for.
    RasterSurface& renderedTraces() const;
    QPrinter& printer();
    IntervalLabel intervalLabel() const;  // how the trace writes the intervals now
    // The table and the status bar follow the measurements; markColours as the trace drew them.
    void RefreshReadings(const std::vector<Colour>& markColours = {});
    // A press that completed a measurement dates it with the first visible sample.
    void noteCompletedMeasurement(int countBefore);
    // Sections (SDIMainSections.cpp).
    void createSectionNavigation();
    void sectionsAfterOpen(const std::string& path,
                           const FileIdentity& identity);  // the file just opened, its first section in the store
    int64_t sectionMilliSamplesPerSecond() const;      // the recording's rate, in thousandths a second, for section times
    bool showSection(int64_t start, int32_t position, bool quiet);
    void showStripPlace(int x);
    void updateSectionStatus(const std::string& note);
    const OverviewColumns* overviewColumns();          // null while the strip's columns are not ready
    void overviewPassProgress(int64_t framesDone, int64_t framesToRead);

    // --- state: the program's module-level data ---
    Recording recording_;
    LeadSettings leads_;
    ViewSettings settings_;
    MeasurementList measurements_;
    std::unique_ptr<RasterSurface> TraceSurface;
    // A scroll step draws the traces straight into the trace box and puts the measurements on
    // them, so the box is not filled from TraceSurface each time: TraceSurface is drawn from these
    // inputs only when something reads it. boxHoldsTraces_ while the box shows the traces alone.
    struct TraceInputs {
        LeadSettings leads;
        ViewSettings settings;
        ViewControls controls;
    };
    mutable std::optional<TraceInputs> tracesToRender_;
    bool boxHoldsTraces_ = false;
    std::unique_ptr<RasterSurface> OverviewSurface;
    int surfaceRebuilds_ = 0;
    QSize pageOverhead_;  // window client size minus the pages' client size
    bool loadingLeadControls = false;
    bool settingPageFromCode = false;  // PageControl1Change runs only for the user's picks
    bool followsScreen_ = false;       // LimitWindowSize runs again when the window changes screens
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<QPrinter> printer_;
    TAboutBox* AboutBox = nullptr;
    std::string recordingPath_;      // the open recording (file-system encoding), read again for sections, the strip and exports
    FileIdentity recordingIdentity_;  // the file as it was opened: every later read must still find it
    SectionLayout sectionLayout_;    // where its frames lie and how many the file holds
    OverviewColumns overviewColumns_;
    std::unique_ptr<OverviewColumnsWorker> overviewWorker_;
    std::chrono::steady_clock::time_point overviewPassStarted_;
    bool stripDragging_ = false;
    QLabel* SectionLabel = nullptr;  // status-bar text of the loaded section

    // Display filters: one per file channel; the store holds the values they show.
    DisplayFilters displayFilters_;
    bool displayFiltersShown_ = false;   // some row of the store holds filtered values
    bool displayFiltersMarked_ = false;  // the lead list and labels carry filter marks
    double filterRate() const;
    void applyDisplayFilters();      // after a change of the filters: the store shows them
    void sectionLoadedForFilters();  // after a section was read into the store
    void resetDisplayFilters();      // after an open: every filter off
    void markFilteredLeads();
    std::string leadFilterText(int channel) const;

    // --- menus and actions ---
    QObject* ActionList1 = nullptr;  // owns the actions; they sit on no widget, the menu items carry them
    QList<QIcon> ImageList1;
    QActionGroup* ClipGroup = nullptr;  // lets Clip show a radio mark
    QAction* FileNew1 = nullptr;
    QAction* FileOpen1 = nullptr;
    QAction* FileSave1 = nullptr;
    QAction* FileSaveAs1 = nullptr;
    QAction* FileExit1 = nullptr;
    QAction* HelpAbout1 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Tool = nullptr;
    QMenu* Help1 = nullptr;
    QAction* FileNewItem = nullptr;
    QAction* FileOpenItem = nullptr;
    QAction* FileSaveItem = nullptr;
    QAction* FileSaveAsItem = nullptr;
    QAction* PrintECG = nullptr;
    QAction* PrintSetup1 = nullptr;
    QAction* N1 = nullptr;
    QAction* FileExitItem = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Clip = nullptr;
    QAction* Move = nullptr;
    QAction* Br = nullptr;
    QAction* Roo = nullptr;
    QAction* GBack = nullptr;
    QAction* Twelve = nullptr;
    QAction* PrintLeadName = nullptr;
    QAction* HelpAboutItem = nullptr;
    QAction* CopyMeasurements = nullptr;      // Edit, after Copy
    QAction* N2 = nullptr;                    // Tool: separator before the readings items
    QAction* IntervalInMs = nullptr;
    QAction* MeasurementTableItem = nullptr;
    QAction* FiltersItem = nullptr;  // Tool, after the readings items
    MeasurementTable* MeasurementTableWindow = nullptr;  // created when first asked for
    QString rateNoteSaidFor_;  // the caption and note last said in the status bar
    QMenu* PopupMenu1 = nullptr;
    QMenu* ExportMenu = nullptr;      // File, Export
    QMenu* PaperScaleMenu = nullptr;  // File, Paper scale
    QActionGroup* PaperSpeedGroup = nullptr;  // "As on screen" or a speed in mm/s
    QActionGroup* PaperGainGroup = nullptr;   // mm/mV
    bool anonymizeExports_ = false;   // the export dialog's check box, kept between exports
    QMenu* LanguageMenu = nullptr;    // Help, Language
    QActionGroup* LanguageGroup = nullptr;  // one item per language, the current one marked
    QAction* RememberLanguage = nullptr;    // whether the choice is kept for the next start
    std::array<QAction*, 8> NN{};  // NN0 "x1" .. NN7 "x128"

    // --- client area ---
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QStatusBar* StatusBar = nullptr;

    // HEADER page
    std::array<QLabel*, 24> HeaderCaptionLabels{};  // Label1 .. Label24
    std::array<QLabel*, 24> HeaderValueLabels{};    // Label25 .. Label48
    QProgressBar* ProgressBar1 = nullptr;
    // CHANNEL DATA page
    QTableWidget* SGChannel = nullptr;

    // ICECG page
    QFrame* Panel1 = nullptr;
    QFrame* Panel19 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel14 = nullptr;
    QFrame* Panel15 = nullptr;
    QFrame* Panel9 = nullptr;
    QFrame* Panel11 = nullptr;
    QFrame* Panel17 = nullptr;
    QFrame* Panel12 = nullptr;
    QFrame* Panel18 = nullptr;
    QFrame* Panel16 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    QRadioButton* RadioButton9 = nullptr;
    QScrollBar* ScrollBar3 = nullptr;
    QLabel* Label109 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QToolButton* SpeedButtonS1 = nullptr;
    QToolButton* SpeedButtonS3 = nullptr;
    std::array<QToolButton*, 10> ColourButtons{};  // SpeedButton1 .. SpeedButton10
    QToolButton* SpeedButton12 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLabel* Label66 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label49 = nullptr;
    QLabel* Label65 = nullptr;
    QLabel* Label64 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QLabel* Label50 = nullptr;
    QScrollBar* ScrollBar4 = nullptr;
    QLabel* Label63 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QScrollBar* ScrollBar2 = nullptr;
    std::array<ClickLabel*, 69> LabelE{};  // LabelE1 .. LabelE69 (index n - 1)
    QScrollBar* ScrollBarX = nullptr;
    PictureBox* PaintBox3 = nullptr;
    QScrollBar* ScrollBarG = nullptr;
    PictureBox* PaintBox1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    PictureBox* Image1 = nullptr;

    // ECG-caliblation page
    std::array<QLabel*, 12> CalibrationCaptions{};  // Label51 .. Label62
    std::array<QScrollBar*, 12> ScrollBarE{};       // ScrollBarE0 .. ScrollBarE11
    std::array<QLabel*, 12> LabelA{};               // LabelA0 .. LabelA11
    // Which leads the twelve-lead sheet draws, when they are not I..V6
    QLabel* SheetLeadNotice = nullptr;  // in the status bar, while the sheet is shown
    QLabel* SheetCellLeads = nullptr;   // on the ECG-caliblation page, cell by cell
};

}  // namespace velundia
