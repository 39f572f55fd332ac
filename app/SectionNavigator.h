#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class QLabel;

namespace velundia {

class OverviewColumnsWorker;
class TSDIAppForm;
class ViewSession;

// The sections of a recording longer than the store, for the window: loading another part of
// the file from the overview strip (a click or a drag), with Alt+PageDown/PageUp/Home/End and
// when a scroll goes on past either end of the loaded section; the strip's columns of the whole
// file, made on a thread of their own; and the status-bar text of which part is loaded.
class SectionNavigator {
public:
    SectionNavigator(TSDIAppForm& window, ViewSession& session);
    ~SectionNavigator();
    SectionNavigator(const SectionNavigator&) = delete;
    SectionNavigator& operator=(const SectionNavigator&) = delete;

    void beforeOpen();  // the old file's pass ends
    void afterOpen();   // the file just opened, its first section in the store

    void next();      // Alt+PageDown: the next section, overlapping one window
    void previous();  // Alt+PageUp
    void first();     // Alt+Home
    void last();      // Alt+End
    // A scroll to first visible sample `target` of the loaded section, which may lie before or
    // past it: the section that holds it is loaded. False when there is no such frame.
    bool scrollTo(int64_t target);

    void stripPress(int x);
    void stripMove(int x);
    void stripRelease() { stripDragging_ = false; }

    QString status() const;
    void waitForColumns();

private:
    bool show(int64_t start, int32_t position, bool quiet);
    void showStripPlace(int x);
    void updateStatus(const std::string& note);
    void passProgress(int64_t framesDone, int64_t framesToRead);
    int visible() const;

    TSDIAppForm& window_;
    ViewSession& session_;
    std::unique_ptr<OverviewColumnsWorker> worker_;
    std::chrono::steady_clock::time_point passStarted_;
    bool stripDragging_ = false;
    QLabel* SectionLabel = nullptr;  // status-bar text of the loaded section
};

}  // namespace velundia
