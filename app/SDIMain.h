#pragma once

#include "app/PointerInput.h"
#include "session/ViewSession.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QActionGroup;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QObject;
class QProgressBar;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;

namespace velundia {

class ClickLabel;
class ExportFileFrames;
struct RecordingExport;
class Dialogs;
class MeasurementTable;
class PictureBox;
class SectionNavigator;
class SheetLeadNotice;
class TextPages;
class WindowDisplayFilters;
class WindowLanguage;
class TAboutBox;
class WindowOutput;
class WindowMarks;
class WindowReadings;

// The main window. It owns every control under its documented name (also its object name) and
// the values those controls hold; the open recording and everything drawn from it live in the
// ViewSession, the sections of a long recording in the SectionNavigator. Handlers are thin:
// read the controls, change the session, redraw the steps they name, in their order.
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
    const Recording& recording() const { return session_.recording(); }
    const LeadSettings& leads() const { return session_.leads(); }
    const ViewSettings& viewSettings() const { return session_.settings(); }
    const MeasurementList& measurements() const { return session_.measurements(); }
    const ViewSession& session() const { return session_; }
    // The traces as last rendered (drawn now if they went straight into the trace box since).
    const RasterSurface* traceSurface() { return session_.traceSurface(); }
    const RasterSurface* overviewSurface() const { return session_.overviewSurface(); }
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

    // --- sections of a long recording (the SectionNavigator, app/SectionNavigator.cpp) ---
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

    // --- readings of the measurements (app/WindowReadings) ---
    void CopyMeasurementsClick(QObject* Sender);  // the table as tab-separated text on the clipboard
    void IntervalInMsClick(QObject* Sender);      // the trace's numbers in ms or in samples
    void MeasurementTableClick(QObject* Sender);  // shows the measurement table
    // The recording's rate from the shown channels, and the table as it is copied.
    SamplingRate samplingRate() const { return session_.samplingRate(); }
    std::string measurementTableText() const;
    MeasurementTable* measurementTable() const;
    WindowMarks& marks() { return *marks_; }

    // --- exports (app/WindowOutput): the only files the program writes, each named by the
    // user in a save dialog ---
    void ExportPdfClick(QObject* Sender);      // the page Print would print, as PDF
    void ExportPictureClick(QObject* Sender);  // what Copy would copy, as PNG
    void ExportEdfClick(QObject* Sender);      // the whole recording as EDF+
    void ExportCsvClick(QObject* Sender);      // the whole recording as CSV
    void ExportDicomClick(QObject* Sender);     // the whole recording as DICOM EP objects
    void ExportDicomEcgClick(QObject* Sender);  // ten seconds of the twelve leads as a DICOM ECG
    void PaperScaleClick(QObject* Sender);     // File, Paper scale: true millimetres on the page

    // --- controls by their role (the names above are the window description's) ---
    QCheckBox* moveModeBox() const { return CheckBox1; }       // captioned "clip": move mode (lead arrangement)
    QCheckBox* rulerBox() const { return CheckBox2; }          // the ruler
    QCheckBox* twelveLeadBox() const { return CheckBox3; }     // the twelve-lead sheet
    QCheckBox* clippingBox() const { return CheckBox4; }       // clipping of large deflections
    QCheckBox* roundBrushBox() const { return CheckBox5; }     // round brush
    QCheckBox* greyNumbersBox() const { return CheckBox6; }    // grey back behind the divider's numbers
    QScrollBar* firstSampleBar() const { return ScrollBarX; }  // first visible sample of the section
    QScrollBar* globalGainBar() const { return ScrollBarG; }   // global gain (the divisor)
    QScrollBar* brushWidthBar() const { return ScrollBar3; }
    QScrollBar* leadGainBar() const { return ScrollBar1; }   // the current lead's gain step
    QScrollBar* clipWidthBar() const { return ScrollBar4; }  // the current lead's clip width
    QScrollBar* leadRowBar() const { return ScrollBar2; }    // the current lead's row in move mode
    QComboBox* overviewLeadChooser() const { return ComboBox1; }
    QListWidget* leadList() const { return CheckListBox1; }
    PictureBox* traceBox() const { return PaintBox1; }
    PictureBox* overviewStrip() const { return PaintBox3; }
    PictureBox* sheetPicture() const { return Image1; }

    // --- display filters (app/WindowDisplayFilters) ---
    void FiltersClick(QObject* Sender);  // Tool, Filters...: the dialog of the shown leads' filters
    const DisplayFilters& displayFilters() const { return session_.filters(); }

    // --- the window's language (SDIMainLanguage.cpp): Help, Language ---
    void LanguageClick(QObject* Sender);          // an item of Help, Language: the window in that language
    void RememberLanguageClick(QObject* Sender);  // Help, Language, Remember: kept for the next start, or forgotten

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Construction of the window's parts (SDIMainMenus.cpp, SDIMainPages.cpp, SDIMainTextPages.cpp).
    void createMenus();
    void createIcecgPage(QWidget* page);
    void createCalibrationPage(QWidget* page);
    void createToolStrip();
    void createLeadColumn();
    void createDrawingArea();
    void bindEvents();
    void bindMenuItem(QAction* item, void (TSDIAppForm::*handler)(QObject*));
    void measurePageOverhead();  // pageOverhead_ from the menu bar, tab bar and status bar
    void dockPages(QSize windowClient);  // places the docked controls for a client size
    void setPageFromCode(int index);      // without running PageControl1Change
    void LimitWindowSize();               // the smallest size, capped to the screen (SDIMainWindowSize.cpp)

    // New surfaces for the present sizes (SDIMainView.cpp).
    void RebuildSurfaces();
    // Runs the session's drawing steps, in the order given, on the window's pictures; what each
    // drew is shown at once (SDIMainView.cpp).
    void redraw(std::initializer_list<DrawStep> steps);
    // What a redraw draws on: the trace box's picture on its canvas, or on `box` (none when null).
    DrawTargets drawTargets();
    DrawTargets drawTargets(RasterSurface* box);
    // Draws the trace box's picture of a redraw straight onto the screen (see PictureBox); false
    // when these steps or the box cannot.
    bool presentBoxOnScreen(std::initializer_list<DrawStep> steps);
    void FillHeaderPage();
    void ReorderLeadsByPosition();
    void PrintReport();
    void runSelectionSteps();      // the common body of CheckListBox1Click and LabelE1Click
    void showCurrentLeadValues();  // NN marks, Label49, Label50, Label63, ScrollBar1, ScrollBar4
    void showSheetLeadNotice();    // after a change of the channels, the sheet switch or the page
    void setGainStepFromMenu(int step);
    void setScrollRangeX();        // maximum of ScrollBarX from the visible window
    void clearMeasurementList();   // count 0, divider idle, its caption black
    void syncDividerCaption();
    void fillChannelGrid();        // SGChannel from the channel table
    void flipCheck(QAction* item); // a Tool item's mark, flipped by its box's handler
    OverlayScene overlayScene();   // what the divider and the hover draw on; needs the surfaces
    // The OverlaySurface is PaintBox1's own picture: PaintBox1 owns it and re-creates it when its
    // size changes, so it is asked for at every use and never kept. It exists with the others.
    RasterSurface& OverlaySurface();
    bool surfacesExist() const { return session_.surfacesExist(); }
    IntervalLabel intervalLabel() const;  // how the trace writes the intervals now
    // The screen's pixel ratio changed: the pictures are drawn anew at the new ratio.
    void followScreenRatio();

    friend class SectionNavigator;  // it moves ScrollBarX, ends move mode and redraws for a section
    friend class WindowOutput;      // it adds File, Export and Paper scale and reads the view
    friend class WindowMarks;       // it adds the markers' items, changes the marks and jumps to them
    friend class WindowAxis;        // it adds the time axis's items and redraws when they change
    friend class WindowLanguage;    // it adds Help, Language and puts the texts into the new language
    friend class WindowDisplayFilters;  // it marks the lead list and labels and redraws after a change

    // --- state: the open recording and what is drawn from it ---
    ViewSession session_;
    std::unique_ptr<SectionNavigator> sections_;
    int surfaceRebuilds_ = 0;
    QSize pageOverhead_;  // window client size minus the pages' client size
    bool loadingLeadControls = false;
    bool settingPageFromCode = false;  // PageControl1Change runs only for the user's picks
    bool followsScreen_ = false;       // LimitWindowSize runs again when the window changes screens
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<WindowOutput> output_;  // print, copy, exports
    TAboutBox* AboutBox = nullptr;
    qreal screenRatio_ = 0;  // the device pixel ratio the surfaces were made for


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
    std::unique_ptr<WindowReadings> readings_;  // the measurement table and the rate note
    std::unique_ptr<WindowMarks> marks_;        // markers, kept intervals, readings files
    QMenu* PopupMenu1 = nullptr;
    QAction* FiltersItem = nullptr;  // Tool, after the readings items
    std::array<QAction*, 8> NN{};  // NN0 "x1" .. NN7 "x128"

    // --- client area ---
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QStatusBar* StatusBar = nullptr;

    // HEADER page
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
    QScrollBar* ScrollBar3 = nullptr;  // brush width
    QLabel* Label109 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // captioned "clip", but move mode: leads may be dragged to new rows
    QToolButton* SpeedButtonS1 = nullptr;
    QToolButton* SpeedButtonS3 = nullptr;
    std::array<QToolButton*, 10> ColourButtons{};  // SpeedButton1 .. SpeedButton10
    QToolButton* SpeedButton12 = nullptr;
    QCheckBox* CheckBox5 = nullptr;  // round brush
    QCheckBox* CheckBox4 = nullptr;  // clipping of large deflections
    QCheckBox* CheckBox2 = nullptr;  // ruler
    QCheckBox* CheckBox6 = nullptr;  // grey back behind the divider's numbers
    QCheckBox* CheckBox3 = nullptr;  // twelve-lead sheet
    QLabel* Label66 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // overview lead
    QLabel* Label49 = nullptr;
    QLabel* Label65 = nullptr;
    QLabel* Label64 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;  // current lead's gain step
    QLabel* Label50 = nullptr;
    QScrollBar* ScrollBar4 = nullptr;  // current lead's clip width
    QLabel* Label63 = nullptr;
    QListWidget* CheckListBox1 = nullptr;  // lead list: selection and shown marks
    QScrollBar* ScrollBar2 = nullptr;      // current lead's row in move mode
    std::array<ClickLabel*, 69> LabelE{};  // LabelE1 .. LabelE69 (index n - 1)
    QScrollBar* ScrollBarX = nullptr;      // first visible sample of the loaded section
    PictureBox* PaintBox3 = nullptr;       // overview strip
    QScrollBar* ScrollBarG = nullptr;      // global gain (the amplitude divisor)
    PictureBox* PaintBox1 = nullptr;       // trace box; its picture is the OverlaySurface
    QScrollArea* ScrollBox1 = nullptr;
    PictureBox* Image1 = nullptr;  // the twelve-lead sheet's picture

    // ECG-caliblation page
    std::array<QLabel*, 12> CalibrationCaptions{};  // Label51 .. Label62
    std::array<QScrollBar*, 12> ScrollBarE{};       // ScrollBarE0 .. ScrollBarE11
    std::array<QLabel*, 12> LabelA{};               // LabelA0 .. LabelA11
    std::unique_ptr<SheetLeadNotice> sheetNotice_;  // which leads the sheet draws, when not I..V6
    std::unique_ptr<TextPages> textPages_;          // the HEADER and CHANNEL DATA pages
    std::unique_ptr<WindowLanguage> language_;      // Help, Language
    std::unique_ptr<WindowDisplayFilters> filters_;  // Tool, Filters... and the filter marks
};

}  // namespace velundia
