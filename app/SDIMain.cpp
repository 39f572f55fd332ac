#include "app/SDIMain.h"

#include "app/About.h"
#include "app/Dialogs.h"
#include "app/PageDocking.h"
#include "app/ProgramIcon.h"
#include "app/SectionNavigator.h"
#include "app/SheetLeadNotice.h"
#include "app/VelundiaApplication.h"
#include "app/WidgetHelpers.h"
#include "app/TextPages.h"
#include "app/WindowDisplayFilters.h"
#include "app/WindowLanguage.h"
#include "app/WindowOutput.h"
#include "app/WindowMarks.h"
#include "app/WindowReadings.h"
#include "app/WindowSize.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace velundia {

namespace {
constexpr int StatusBarHeight = 19;
const char* const SaveDialogFilter = QT_TRANSLATE_NOOP("Dialog", "すべてのファイル(*.*)|*.*");

void invert(QCheckBox* box) { box->setChecked(!box->isChecked()); }
}  // namespace

TSDIAppForm::TSDIAppForm(QWidget* parent) : QMainWindow(parent), dialogs_(std::make_unique<QtDialogs>()) {
    setObjectName(QStringLiteral("SDIAppForm"));
    setWindowTitle(QStringLiteral("VELUNDIA"));
    setWindowIcon(programIcon());
    setFont(systemBoldFont());
    ImageList1 = imageList();

    createMenus();
    output_ = std::make_unique<WindowOutput>(*this);
    readings_ = std::make_unique<WindowReadings>(*this);
    output_->createMenus();
    marks_ = std::make_unique<WindowMarks>(*this);
    marks_->createMenus();
    language_ = std::make_unique<WindowLanguage>(*this);
    StatusBar = named(new QStatusBar(this), "StatusBar");
    StatusBar->setFixedHeight(StatusBarHeight);
    setStatusBar(StatusBar);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    PageControl1 = named(new QTabWidget(central), "PageControl1");
    centralLayout->addWidget(PageControl1);
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    TabSheet3 = named(new QWidget, "TabSheet3");
    TabSheet4 = named(new QWidget, "TabSheet4");
    PageControl1->addTab(TabSheet1, QCoreApplication::translate("Window", "HEADER"));
    PageControl1->addTab(TabSheet2, QCoreApplication::translate("Window", "CHANNEL DATA"));
    PageControl1->addTab(TabSheet3, QCoreApplication::translate("Window", "ICECG"));
    PageControl1->addTab(TabSheet4, QCoreApplication::translate("Window", "ECG-caliblation"));
    textPages_ = std::make_unique<TextPages>(TabSheet1, TabSheet2);
    SGChannel = textPages_->channelGrid();
    fillChannelGrid();
    ProgressBar1 = named(new QProgressBar(TabSheet1), "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    createIcecgPage(TabSheet3);
    createCalibrationPage(TabSheet4);
    sheetNotice_ =
        std::make_unique<SheetLeadNotice>(session_, StatusBar, PageControl1, TabSheet3, TabSheet4, CheckBox3);
    setCentralWidget(central);
    PageControl1->setCurrentIndex(0);
    measurePageOverhead();

    sections_ = std::make_unique<SectionNavigator>(*this, session_);
    filters_ = std::make_unique<WindowDisplayFilters>(*this, session_);
    session_.filtersFailed = [this](const std::string& error) { filters_->sayFailed(error); };
    bindEvents();

    const QSize start = DesignPageSize + pageOverhead_;
    setMinimumSize(start);
    resize(start);
    dockPages(start);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(start.width() / 2, start.height() / 2));
    }
}

// The controls outlive the window's state during destruction; none of their last signals
// (a page control losing its pages, a list being emptied) may reach a handler.
TSDIAppForm::~TSDIAppForm() {
    sections_.reset();  // its pass ends before the controls it reports to go
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void TSDIAppForm::setDialogs(std::unique_ptr<Dialogs> dialogs) { dialogs_ = std::move(dialogs); }

// The page control fills the client area above the status bar; the start (and smallest) window
// is the page's design size plus what the bars take, and the pages grow one for one.
void TSDIAppForm::measurePageOverhead() {
    pageOverhead_ = velundia::measurePageOverhead(*this, PageControl1, DesignPageSize.width(), StatusBarHeight);
}

// LimitWindowSize: the start size, capped to what the screen shows (app/WindowSize).
void TSDIAppForm::LimitWindowSize() { limitWindowSize(*this, DesignPageSize + pageOverhead_); }

void TSDIAppForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    LimitWindowSize();
    if (!followsScreen_ && windowHandle()) {
        followsScreen_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] {
            LimitWindowSize();
            followScreenRatio();
        });
    }
}

void TSDIAppForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    dockPages(event->size());
    FormResize(this);
}

void TSDIAppForm::setPageFromCode(int index) {
    settingPageFromCode = true;
    PageControl1->setCurrentIndex(index);
    settingPageFromCode = false;
}

void TSDIAppForm::flipCheck(QAction* item) { item->setChecked(!item->isChecked()); }

// A checkable item toggles itself when chosen; here only the handlers set its mark, so the
// toggle is undone before the handler runs.
void TSDIAppForm::bindMenuItem(QAction* item, void (TSDIAppForm::*handler)(QObject*)) {
    connect(item, &QAction::triggered, this, [this, item, handler](bool checked) {
        if (item->isCheckable()) item->setChecked(!checked);
        VelundiaApplication::runHandler([&] { (this->*handler)(item); });
    });
}

// --- shell handlers ---

void TSDIAppForm::FileNew1Execute(QObject*) {}

void TSDIAppForm::FileSave1Execute(QObject*) {
    dialogs_->chooseSaveFile(this, QCoreApplication::translate("Dialog", SaveDialogFilter));  // the answer is not used
}

void TSDIAppForm::FileExit1Execute(QObject*) { close(); }

void TSDIAppForm::HelpAbout1Execute(QObject*) {
    if (!AboutBox) return;
    AboutBox->exec();
    activateWindow();  // the keyboard comes back here also where no window manager hands it back
}

void TSDIAppForm::FormResize(QObject*) { RebuildSurfaces(); }

void TSDIAppForm::PageControl1Change(QObject*) { RebuildSurfaces(); }

// --- Tool menu: each item inverts its check box; the box's handler does the rest ---

void TSDIAppForm::ClipClick(QObject*) { invert(CheckBox4); }
void TSDIAppForm::BrClick(QObject*) { invert(CheckBox5); }
void TSDIAppForm::RooClick(QObject*) { invert(CheckBox2); }
void TSDIAppForm::GBackClick(QObject*) { invert(CheckBox6); }
void TSDIAppForm::TwelveClick(QObject*) { invert(CheckBox3); }

void TSDIAppForm::showSheetLeadNotice() { sheetNotice_->update(); }

void TSDIAppForm::FillHeaderPage() { textPages_->fillHeader(session_.recording().header, session_.foreign()); }

void TSDIAppForm::fillChannelGrid() { textPages_->fillChannels(session_.recording().channelTable, palette().button()); }

void TSDIAppForm::FiltersClick(QObject*) { filters_->edit(); }
void TSDIAppForm::LanguageClick(QObject* Sender) { language_->choose(Sender); }
void TSDIAppForm::RememberLanguageClick(QObject*) { language_->flipRemember(); }

// --- output (app/WindowOutput): none of it changes the program's state or redraws ---
void TSDIAppForm::PrintECGClick(QObject*) { output_->print(); }
void TSDIAppForm::PrintSetup1Click(QObject*) { output_->setUpPrinter(); }
void TSDIAppForm::Copy1Click(QObject*) { output_->copy(); }
void TSDIAppForm::PrintLeadNameClick(QObject*) { flipCheck(PrintLeadName); }
void TSDIAppForm::PrintReport() { output_->printPage(); }
void TSDIAppForm::ExportPdfClick(QObject*) { output_->exportPdf(); }
void TSDIAppForm::ExportPictureClick(QObject*) { output_->exportPicture(); }
void TSDIAppForm::ExportEdfClick(QObject*) { output_->exportRecording(true); }
void TSDIAppForm::ExportCsvClick(QObject*) { output_->exportRecording(false); }
void TSDIAppForm::ExportDicomClick(QObject*) { output_->exportDicom(false); }
void TSDIAppForm::ExportDicomEcgClick(QObject*) { output_->exportDicom(true); }
void TSDIAppForm::PaperScaleClick(QObject* Sender) { output_->paperScaleChosen(Sender); }

// --- readings of the measurements (app/WindowReadings) ---
std::string TSDIAppForm::measurementTableText() const { return readings_->tableText(); }
IntervalLabel TSDIAppForm::intervalLabel() const {
    return readings_->intervalLabel(IntervalInMs && IntervalInMs->isChecked());
}
MeasurementTable* TSDIAppForm::measurementTable() const { return readings_->table(); }
void TSDIAppForm::CopyMeasurementsClick(QObject*) { readings_->copy(); }
void TSDIAppForm::MeasurementTableClick(QObject*) { readings_->showTable(); }

void TSDIAppForm::IntervalInMsClick(QObject*) {
    flipCheck(IntervalInMs);
    redraw({DrawStep::Overlay});
}

// --- the overview strip: a click or a drag shows that place of the file ---
void TSDIAppForm::PaintBox3MouseDown(QObject*, MouseButton Button, ShiftState, int X, int) {
    if (Button == MouseButton::Left) sections_->stripPress(X);
}
void TSDIAppForm::PaintBox3MouseMove(QObject*, ShiftState, int X, int) { sections_->stripMove(X); }
void TSDIAppForm::PaintBox3MouseUp(QObject*, MouseButton, ShiftState, int, int) { sections_->stripRelease(); }
QString TSDIAppForm::sectionStatus() const { return sections_->status(); }
void TSDIAppForm::waitForOverviewColumns() { sections_->waitForColumns(); }

}  // namespace velundia
