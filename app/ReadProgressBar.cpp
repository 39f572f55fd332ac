/*
 * Turns a reader's progress reports into a progress bar painted at most about every 40 ms. Updates
 * stay off between paints, so setValue alone repaints nothing; the first report sets the range and
 * shows the bar, and the destructor turns updates back on and hides it.
 */
#include "app/ReadProgressBar.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProgressBar>

namespace velundia {

namespace {
// How often the progress bar is painted during a read, in milliseconds.
constexpr int64_t ProgressPaintMs = 40;

// Milliseconds on a monotonic clock started at the first call and shared by every bar.
int64_t now() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}
}  // namespace

ReadProgressBar::~ReadProgressBar() {
    bar_->setUpdatesEnabled(true);
    bar_->hide();
}

ReadProgress ReadProgressBar::reporter() {
    return [this](int frame, int frameCount) {
        if (!reading_) {
            reading_ = true;
            bar_->setRange(0, frameCount);
            bar_->setValue(0);
            bar_->show();
            bar_->setUpdatesEnabled(false);
            paintedAt_ = now();
        }
        bar_->setValue(frame);
        // Reports arriving 10 ms apart paint only every fourth one; the rest only move the value.
        if (bar_->isVisible() && now() - paintedAt_ >= ProgressPaintMs) {
            bar_->setUpdatesEnabled(true);
            bar_->repaint();
            bar_->setUpdatesEnabled(false);
            paintedAt_ = now();
        }
    };
}

}  // namespace velundia
