#pragma once

#include <memory>

class QAction;

namespace velundia {

class TSDIAppForm;
class WindowStudyAnalysis;

// "Where am I and how big is it", for the window: Tool, "Time axis and 1 mV bars" (the seconds
// and clock time along the trace box, a 1 mV bar per lead at its gain, on screen and on the
// printed page) and Tool, "Header on printed pages" (patient, study, the page's clock time, its
// measurements and marks; left out of a PDF saved de-identified). Both off at start, after the
// readings' items.
class WindowAxis {
public:
    explicit WindowAxis(TSDIAppForm& window);
    ~WindowAxis();
    void createMenus();
    void axisChanged();
    void headerChanged();
    // Readings were opened: the study analysis shown takes the corrections they hold.
    void readingsOpened();
    // Tool, "Study analysis...", once the menus are made (else null).
    const WindowStudyAnalysis* study() const { return study_.get(); }

private:
    TSDIAppForm& window_;
    QAction* AxisItem = nullptr;
    QAction* HeaderItem = nullptr;
    std::unique_ptr<WindowStudyAnalysis> study_;  // Tool, "Study analysis...", after these items
};

}  // namespace velundia
