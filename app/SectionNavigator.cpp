/*
 * Moves the view between the sections of a recording that is loaded one section at a time, and
 * keeps the overview strip's columns and the section status label current. The constructor ties
 * the session's columnsWanted to a background OverviewColumnsWorker, whose progress and finish
 * callbacks drive the progress bar, hand the columns to the session and redraw the strip; it also
 * adds four Alt-key section commands. show is the one path that changes section: at the same start
 * it only moves the scroll bar, otherwise the session reads the new section and the window redraws
 * once. beforeOpen stops the worker before an open, afterOpen resets the drag and the status.
 */
#include "app/SectionNavigator.h"

#include "app/Dialogs.h"
#include "app/OverviewColumnsWorker.h"
#include "app/PictureBox.h"
#include "app/SDIMain.h"
#include "app/VelundiaApplication.h"
#include "app/WidgetHelpers.h"
#include "recording/Section.h"
#include "view/TraceGeometry.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>

namespace velundia {

namespace {
// A pass over the file that ends sooner than this shows no progress bar.
constexpr std::chrono::milliseconds SlowPass{150};
// The bar runs 0..1000, so one step is a tenth of a percent.
constexpr int ProgressSteps = 1000;
}  // namespace

SectionNavigator::SectionNavigator(TSDIAppForm& window, ViewSession& session)
    : window_(window), session_(session), worker_(std::make_unique<OverviewColumnsWorker>(&window)) {
    SectionLabel = named(new QLabel(window.StatusBar), "SectionLabel");
    window.StatusBar->addPermanentWidget(SectionLabel);
    SectionLabel->hide();

    worker_->onProgress = [this](int64_t done, int64_t toRead) { passProgress(done, toRead); };
    worker_->onFinished = [this](OverviewColumns&& columns) {
        VelundiaApplication::runHandler([&] {
            // A pass that could not read the file leaves the strip showing the loaded section only,
            // as it does while a pass runs, and the status bar says why.
            const std::string error = columns.error;
            if (!error.empty()) columns.width = window_.PaintBox3->width();
            session_.setOverviewColumns(std::move(columns));
            // Hidden whether or not the pass ever showed it.
            window_.ProgressBar1->hide();
            if (!error.empty())
                updateStatus(QCoreApplication::translate("Window", "the overview cannot be drawn: %1")
                                 .arg(QString::fromStdString(error))
                                 .toStdString());
            window_.redraw({DrawStep::Overview, DrawStep::Frame});
        });
    };
    // The session asks for columns through this; the start time lets passProgress keep the bar
    // hidden for the first 150 ms.
    session_.columnsWanted = [this](const ViewSession::ColumnsWanted& wanted) {
        passStarted_ = std::chrono::steady_clock::now();
        worker_->request(session_.path(), session_.identity(), session_.sectionLayout(), wanted.channel, wanted.width,
                         wanted.filter, wanted.shownAs);
    };

    const struct {
        const char* name;
        QKeyCombination keys;
        void (SectionNavigator::*command)();
    } commands[] = {
        {"SectionNext", Qt::ALT | Qt::Key_PageDown, &SectionNavigator::next},
        {"SectionPrevious", Qt::ALT | Qt::Key_PageUp, &SectionNavigator::previous},
        {"SectionFirst", Qt::ALT | Qt::Key_Home, &SectionNavigator::first},
        {"SectionLast", Qt::ALT | Qt::Key_End, &SectionNavigator::last},
    };
    for (const auto& c : commands) {
        auto* action = named(new QAction(&window), c.name);
        action->setShortcut(QKeySequence(c.keys));
        // The shortcuts work wherever the focus is inside the window.
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
        // The member pointer is copied so the lambda keeps it by value, not a reference into the
        // loop's array.
        const auto command = c.command;
        QObject::connect(action, &QAction::triggered, &window,
                         [this, command] { VelundiaApplication::runHandler([&] { (this->*command)(); }); });
    }
}

SectionNavigator::~SectionNavigator() {
    // Cleared first, so the session cannot ask a worker that is being destroyed.
    session_.columnsWanted = nullptr;
    worker_.reset();  // its pass ends before the controls it reports to go
}

// The visible window in samples, from the trace box's width and the view settings.
int SectionNavigator::visible() const { return visibleWindow(window_.PaintBox1->width(), session_.settings()); }

void SectionNavigator::beforeOpen() { worker_->stop(); }

void SectionNavigator::afterOpen() {
    stripDragging_ = false;
    updateStatus({});
}

void SectionNavigator::passProgress(int64_t framesDone, int64_t framesToRead) {
    // No bar for a pass younger than 150 ms, nor when nothing is to be read, which also keeps the
    // division below from dividing by zero.
    if (std::chrono::steady_clock::now() - passStarted_ < SlowPass || framesToRead <= 0) return;
    QProgressBar* bar = window_.ProgressBar1;
    if (!bar->isVisible()) {
        bar->setRange(0, ProgressSteps);
        bar->show();
    }
    // 64-bit product before the division: 3000 of 12000 frames gives 3000·1000/12000 = 250.
    bar->setValue(static_cast<int>(framesDone * ProgressSteps / framesToRead));
}

void SectionNavigator::waitForColumns() {
    session_.overviewColumns(window_.currentControls());  // starts the pass if the strip still needs one
    worker_->wait();
    // Delivers calls already queued to the window before returning.
    QCoreApplication::sendPostedEvents(&window_, QEvent::MetaCall);
}

// Empty while the label is hidden.
QString SectionNavigator::status() const { return SectionLabel->isVisible() ? SectionLabel->text() : QString(); }

void SectionNavigator::updateStatus(const std::string& note) {
    const Recording& recording = session_.recording();
    // The whole recording is loaded when the section starts at 0 and covers every sample; with no
    // note the label is hidden.
    const bool whole = recording.sectionStart == 0 && recording.loadedSamples >= recording.totalSamples;
    if (whole && note.empty()) {
        SectionLabel->hide();
        return;
    }
    // Section times are shown in seconds at the recording's rate.
    const int64_t rate = session_.samplingRate().milliPerSecond;
    const SectionLayout& layout = session_.sectionLayout();
    std::string text =
        sectionStatusText({recording.sectionStart, recording.loadedSamples}, recording.totalSamples, rate);
    // The file holds fewer frames than the recording's total, so the text adds where the file
    // ends.
    if (layout.framesInFile < layout.totalSamples)
        text += QCoreApplication::translate("Window", "; the file ends at %1 s")
                    .arg(QString::fromStdString(secondsText(layout.framesInFile, rate)))
                    .toStdString();
    if (!note.empty()) text += ": " + note;
    SectionLabel->setText(QString::fromStdString(text));
    SectionLabel->show();
}

// Loading another section is like a scroll: the measurements and the lead settings stay, only
// move mode ends (before the read, so that the new frames arrive in the order it leaves).
bool SectionNavigator::show(int64_t start, int32_t position, bool quiet) {
    // Nothing to show without an open recording.
    if (!session_.isOpen()) return false;
    QScrollBar* firstSample = window_.ScrollBarX;
    // Same section: only the scroll bar moves, and its change handler draws; nothing is read.
    if (start == session_.recording().sectionStart) {
        firstSample->setValue(position);  // the scroll handler draws
        return true;
    }
    window_.CheckBox1->setChecked(false);
    ViewControls controls = window_.currentControls();
    // showSection may change controls.firstSample, which is applied to the bar below.
    const SectionRead read = session_.showSection(start, position, controls);
    // A refused read leaves its message in the status bar and reports false.
    if (!read.accepted()) {
        updateStatus(read.message);
        return false;
    }
    window_.setScrollRangeX();
    {
        const QSignalBlocker blocker(firstSample);  // one redraw below, whether the position changes or not
        firstSample->setValue(controls.firstSample);
    }
    window_.redraw({DrawStep::Traces, DrawStep::Overlay, DrawStep::Overview, DrawStep::Frame});
    // Only a short load keeps its message in the status bar.
    updateStatus(read.outcome == SectionOutcome::LoadedShort ? read.message : std::string());
    // quiet suppresses the dialog only; the status bar still shows the message.
    if (read.outcome == SectionOutcome::LoadedShort && !quiet)
        window_.dialogs().showMessage(&window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Warning"),
                                      QString::fromStdString(read.message));
    return true;
}

void SectionNavigator::next() {
    const Recording& recording = session_.recording();
    // An unchanged start means no further section, so nothing is done.
    const int64_t start = nextSectionStart(session_.sectionLayout().available(), recording.sectionStart, visible());
    if (start != recording.sectionStart) show(start, 0, false);
}

void SectionNavigator::previous() {
    const SectionLayout& layout = session_.sectionLayout();
    const int64_t start = previousSectionStart(layout.available(), session_.recording().sectionStart, visible());
    const int32_t loaded = sectionLoadedSamples(layout.totalSamples, start);
    // The previous section opens at its last window, the scroll maximum of its loaded samples.
    if (start != session_.recording().sectionStart) show(start, scrollMaximum(loaded, visible()), false);
}

void SectionNavigator::first() { show(0, 0, false); }

void SectionNavigator::last() {
    const SectionLayout& layout = session_.sectionLayout();
    const int64_t start = lastSectionStart(layout.available());
    // The last section also opens at its last window.
    show(start, scrollMaximum(sectionLoadedSamples(layout.totalSamples, start), visible()), false);
}

bool SectionNavigator::scrollTo(int64_t target) {
    const Recording& recording = session_.recording();
    if (!session_.isOpen() || recording.totalSamples <= 0) return false;
    // placeView picks the section and position that bring the file frame of target into view;
    // quiet, so no dialog interrupts.
    const SectionPlace place =
        placeView(session_.sectionLayout().available(), {recording.sectionStart, recording.loadedSamples}, visible(),
                  session_.fileFrame(target));
    return show(place.start, place.position, true);
}

// The view is centred on the frame under the pointer; the strip's last column shows the last window.
void SectionNavigator::showStripPlace(int x) {
    const Recording& recording = session_.recording();
    if (recording.totalSamples <= 0 || !session_.isOpen()) return;
    // stripViewFirst gives the first frame of a window centred on strip column x.
    const int64_t firstFrame = stripViewFirst(recording.totalSamples, window_.PaintBox3->width(), x, visible());
    const SectionPlace place = placeView(session_.sectionLayout().available(),
                                         {recording.sectionStart, recording.loadedSamples}, visible(), firstFrame);
    // Quiet while dragging, so a short load warns at the press but not at every move.
    show(place.start, place.position, stripDragging_);
}

void SectionNavigator::stripPress(int x) {
    showStripPlace(x);
    // Set after the first show, so that the press itself is not quiet.
    stripDragging_ = true;
}

void SectionNavigator::stripMove(int x) {
    // Moves before a press are ignored.
    if (stripDragging_) showStripPlace(x);
}

}  // namespace velundia
