// Sections of a recording longer than the store: loading another part of the file from the
// overview strip and with Alt+PageDown/PageUp/Home/End, the strip's columns of the whole file,
// and the status-bar text of which part is loaded.
#include "app/SDIMain.h"

#include "app/Dialogs.h"
#include "app/OverviewColumnsWorker.h"
#include "app/PictureBox.h"
#include "app/VelundiaApplication.h"
#include "app/WidgetHelpers.h"
#include "recording/Section.h"
#include "view/TraceGeometry.h"
#include "view/WholeOverview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>

#include <filesystem>
#include <system_error>

namespace velundia {

namespace {
// A pass over the file that ends sooner than this shows no progress bar.
constexpr std::chrono::milliseconds SlowPass{150};
// The bar runs from 0 to 1000 whatever the file's length. For 300 of 1200 frames, the value is 300
// * 1000 / 1200 = 250. The product is taken in 64 bits before dividing.
constexpr int ProgressSteps = 1000;

// Any button other than left or right is reported as Middle.
MouseButton buttonOf(Qt::MouseButton button) {
    return button == Qt::LeftButton ? MouseButton::Left
                                    : (button == Qt::RightButton ? MouseButton::Right : MouseButton::Middle);
}
ShiftState shiftOf(Qt::KeyboardModifiers m) {
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier), m.testFlag(Qt::ControlModifier)};
}
}  // namespace

// Section times are shown in seconds at this rate. Every recording counts 1000 frames a second
// until the rate written in its header is read; then that rate belongs here and nowhere else.
int64_t TSDIAppForm::sectionMilliSamplesPerSecond() const { return samplingRate().milliPerSecond; }

// The section label sits on the status bar as a permanent widget and stays hidden until
// updateSectionStatus has something to show.
void TSDIAppForm::createSectionNavigation() {
    SectionLabel = named(new QLabel(StatusBar), "SectionLabel");
    StatusBar->addPermanentWidget(SectionLabel);
    SectionLabel->hide();

    overviewWorker_ = std::make_unique<OverviewColumnsWorker>(this);
    overviewWorker_->onProgress = [this](int64_t done, int64_t toRead) { overviewPassProgress(done, toRead); };
    // On an error, the columns take the strip's width. Then overviewColumns() finds the same
    // channel and width with an error and returns nullptr, instead of asking for the failed pass
    // again at each redraw.
    overviewWorker_->onFinished = [this](OverviewColumns&& columns) {
        VelundiaApplication::runHandler([&] {
            overviewColumns_ = std::move(columns);
            ProgressBar1->hide();
            // The strip then shows the loaded section only, as it does while a pass runs.
            if (!overviewColumns_.error.empty()) {
                overviewColumns_.width = PaintBox3->width();
                updateSectionStatus("the overview cannot be drawn: " + overviewColumns_.error);
            }
            RenderOverview();
            DrawViewportFrame();
        });
    };

    const struct {
        const char* name;
        QKeyCombination keys;
        void (TSDIAppForm::*handler)(QObject*);
    } commands[] = {
        {"SectionNext", Qt::ALT | Qt::Key_PageDown, &TSDIAppForm::SectionNextClick},
        {"SectionPrevious", Qt::ALT | Qt::Key_PageUp, &TSDIAppForm::SectionPreviousClick},
        {"SectionFirst", Qt::ALT | Qt::Key_Home, &TSDIAppForm::SectionFirstClick},
        {"SectionLast", Qt::ALT | Qt::Key_End, &TSDIAppForm::SectionLastClick},
    };
    for (const auto& command : commands) {
        auto* action = named(new QAction(this), command.name);
        action->setShortcut(QKeySequence(command.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        // The member pointer is copied so the lambda captures it by value. The action is passed on
        // as the sender.
        const auto handler = command.handler;
        connect(action, &QAction::triggered, this,
                [this, action, handler] { VelundiaApplication::runHandler([&] { (this->*handler)(action); }); });
    }

    // The strip's mouse callbacks convert Qt's buttons and modifiers to the handlers' own types
    // and run inside runHandler.
    PaintBox3->onMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
        VelundiaApplication::runHandler([&] { PaintBox3MouseDown(PaintBox3, buttonOf(button), shiftOf(modifiers), x, y); });
    };
    PaintBox3->onMouseMove = [this](Qt::KeyboardModifiers modifiers, int x, int y) {
        VelundiaApplication::runHandler([&] { PaintBox3MouseMove(PaintBox3, shiftOf(modifiers), x, y); });
    };
    PaintBox3->onMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
        VelundiaApplication::runHandler([&] { PaintBox3MouseUp(PaintBox3, buttonOf(button), shiftOf(modifiers), x, y); });
    };
}

// The running pass is stopped and the columns are cleared, so the next overviewColumns() call
// matches nothing and asks for a pass over the new file. A negative file size counts as 0.
void TSDIAppForm::sectionsAfterOpen(const std::string& path, const FileIdentity& identity) {
    overviewWorker_->stop();
    overviewColumns_ = OverviewColumns{};
    recordingPath_ = path;
    recordingIdentity_ = identity;
    sectionLayout_ = sectionLayout(recording_, std::max<int64_t>(0, identity.size));
    stripDragging_ = false;
    updateSectionStatus({});
}

// Returns the columns only if they fit the chosen lead's file channel, the strip's width, the
// total sample count and the filter description. Otherwise it returns nullptr, and the strip shows
// the loaded section only. It also returns nullptr when no lead is chosen (index -1) or no file
// path is known.
const OverviewColumns* TSDIAppForm::overviewColumns() {
    const int lead = ComboBox1->currentIndex();
    if (!overviewNeedsColumns(recording_) || lead < 0 || lead >= MaxChannels || recordingPath_.empty())
        return nullptr;
    const int32_t channel = recording_.fileChannel[static_cast<std::size_t>(lead)];
    const std::string shownAs = filterDescription(displayFilters_.filter(channel));
    if (overviewColumns_.describes(channel, PaintBox3->width(), recording_.totalSamples) &&
        overviewColumns_.shownAs == shownAs)
        return &overviewColumns_;
    // This start time is what overviewPassProgress measures against, so a pass that ends within
    // SlowPass never shows the bar.
    overviewPassStarted_ = std::chrono::steady_clock::now();
    // A pass that could not read the file is not repeated at every redraw; the status bar said why.
    if (overviewColumns_.fileChannel == channel && overviewColumns_.width == PaintBox3->width() &&
        !overviewColumns_.error.empty())
        return nullptr;
    overviewWorker_->request(recordingPath_, recordingIdentity_, sectionLayout_, channel, PaintBox3->width(),
                             displayFilters_.designs(channel + 1, filterRate())[static_cast<std::size_t>(channel)], shownAs);
    return nullptr;
}

// The range is set only when the bar is first shown, and an unknown or zero frame count shows
// nothing.
void TSDIAppForm::overviewPassProgress(int64_t framesDone, int64_t framesToRead) {
    if (std::chrono::steady_clock::now() - overviewPassStarted_ < SlowPass || framesToRead <= 0) return;
    if (!ProgressBar1->isVisible()) {
        ProgressBar1->setRange(0, ProgressSteps);
        ProgressBar1->show();
    }
    ProgressBar1->setValue(static_cast<int>(framesDone * ProgressSteps / framesToRead));
}

// Blocks until the worker is done, then delivers the queued calls posted to this window, so
// finished columns are installed before returning.
void TSDIAppForm::waitForOverviewColumns() {
    if (!overviewWorker_) return;
    overviewColumns();  // starts the pass if the strip still needs one
    overviewWorker_->wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QString TSDIAppForm::sectionStatus() const { return SectionLabel->isVisible() ? SectionLabel->text() : QString(); }

void TSDIAppForm::updateSectionStatus(const std::string& note) {
    // The label hides only when the whole recording is loaded from frame 0 and there is no note.
    const bool whole = recording_.sectionStart == 0 && recording_.loadedSamples >= recording_.totalSamples;
    if (whole && note.empty()) {
        SectionLabel->hide();
        return;
    }
    const int64_t rate = sectionMilliSamplesPerSecond();
    std::string text = sectionStatusText({recording_.sectionStart, recording_.loadedSamples}, recording_.totalSamples, rate);
    // The file holds fewer frames than the recording counts, so the status also says where the
    // file ends.
    if (sectionLayout_.framesInFile < sectionLayout_.totalSamples)
        text += QCoreApplication::translate("Window", "; the file ends at %1 s")
                    .arg(QString::fromStdString(secondsText(sectionLayout_.framesInFile, rate)))
                    .toStdString();
    if (!note.empty()) text += ": " + note;
    SectionLabel->setText(QString::fromStdString(text));
    SectionLabel->show();
}

// Loading another section is like a scroll: the measurements and the lead settings stay, only
// move mode ends (before the read, so that the new frames arrive in the order it leaves).
bool TSDIAppForm::showSection(int64_t start, int32_t position, bool quiet) {
    // Returns false when there is no file or the read is refused. A refused read leaves the loaded
    // section as it was and only shows its message.
    if (recordingPath_.empty()) return false;
    if (start == recording_.sectionStart) {
        ScrollBarX->setValue(position);  // the scroll handler draws
        return true;
    }
    CheckBox1->setChecked(false);
    auto samples = std::make_unique<SampleMatrix>();
    const SectionRead read = readSectionFile(recordingPath_, recordingIdentity_, recording_, start, *samples);
    if (!read.accepted()) {
        updateSectionStatus(read.message);
        return false;
    }
    installSection(std::move(*samples), read, start, recording_);
    sectionLoadedForFilters();
    setScrollRangeX();
    {
        const QSignalBlocker blocker(ScrollBarX);  // one redraw below, whether the position changes or not
        ScrollBarX->setValue(position);
    }
    // The traces, overlay, strip and frame are drawn once here, after the scroll range and
    // position fit the new section.
    RenderTraces();
    PresentOverlay();
    RenderOverview();
    DrawViewportFrame();
    // A short read's message stays on the status bar. The box appears only when not quiet, and a
    // strip drag passes quiet so it is not raised again at every move.
    updateSectionStatus(read.outcome == SectionOutcome::LoadedShort ? read.message : std::string());
    if (read.outcome == SectionOutcome::LoadedShort && !quiet)
        dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Warning"),
                              QString::fromStdString(read.message));
    return true;
}

void TSDIAppForm::SectionNextClick(QObject*) {
    const int64_t start = nextSectionStart(sectionLayout_.available(), recording_.sectionStart,
                                           visibleWindow(PaintBox1->width(), settings_));
    // At the last section, the start does not change and nothing is read.
    if (start != recording_.sectionStart) showSection(start, 0, false);
}

void TSDIAppForm::SectionPreviousClick(QObject*) {
    const int visible = visibleWindow(PaintBox1->width(), settings_);
    const int64_t start = previousSectionStart(sectionLayout_.available(), recording_.sectionStart, visible);
    const int32_t loaded = sectionLoadedSamples(sectionLayout_.totalSamples, start);
    // The view opens at the end of the previous section, so stepping back goes on from where the
    // earlier part ends.
    if (start != recording_.sectionStart) showSection(start, scrollMaximum(loaded, visible), false);
}

void TSDIAppForm::SectionFirstClick(QObject*) { showSection(0, 0, false); }

void TSDIAppForm::SectionLastClick(QObject*) {
    const int64_t start = lastSectionStart(sectionLayout_.available());
    const int32_t loaded = sectionLoadedSamples(sectionLayout_.totalSamples, start);
    showSection(start, scrollMaximum(loaded, visibleWindow(PaintBox1->width(), settings_)), false);
}

// The view is centred on the frame under the pointer.
void TSDIAppForm::showStripPlace(int x) {
    if (recording_.totalSamples <= 0 || recordingPath_.empty()) return;
    const int visible = visibleWindow(PaintBox1->width(), settings_);
    // The pointer's frame minus half the visible window: for frame 5000 with 1000 frames visible,
    // the first frame asked for is 4500. placeView then picks the section and scroll position that
    // hold it.
    const int64_t first = stripSample(recording_.totalSamples, PaintBox3->width(), x) - visible / 2;
    const SectionPlace place = placeView(sectionLayout_.available(),
                                         {recording_.sectionStart, recording_.loadedSamples}, visible, first);
    showSection(place.start, place.position, stripDragging_);
}

void TSDIAppForm::PaintBox3MouseDown(QObject*, MouseButton Button, ShiftState, int X, int) {
    // Only the left button jumps, and the drag starts after this first jump.
    if (Button != MouseButton::Left) return;
    showStripPlace(X);
    stripDragging_ = true;
}

void TSDIAppForm::PaintBox3MouseMove(QObject*, ShiftState, int X, int) {
    if (stripDragging_) showStripPlace(X);
}

// Releasing any button ends the drag.
void TSDIAppForm::PaintBox3MouseUp(QObject*, MouseButton, ShiftState, int, int) { stripDragging_ = false; }

}  // namespace velundia
