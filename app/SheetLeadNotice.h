#pragma once

class QCheckBox;
class QLabel;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace velundia {

class ViewSession;

// The twelve-lead sheet draws channels 0..11 in the cells of I..V6 whatever they are. When they
// are not those leads, the status bar says so while the sheet is shown, and the
// ECG-caliblation page names the lead drawn in each cell. The sheet itself carries no text.
class SheetLeadNotice {
public:
    // The notice in statusBar, the cells' leads on calibrationPage; shown while sheetBox is on and
    // pages shows tracePage.
    SheetLeadNotice(const ViewSession& session, QStatusBar* statusBar, QTabWidget* pages, QWidget* tracePage,
                    QWidget* calibrationPage, QCheckBox* sheetBox);
    // After a change of the channels, the sheet switch or the page.
    void update();

private:
    const ViewSession& session_;
    QTabWidget* pages_;
    QWidget* tracePage_;
    QCheckBox* sheetBox_;
    QLabel* notice_ = nullptr;     // SheetLeadNotice, in the status bar
    QLabel* cellLeads_ = nullptr;  // SheetCellLeads, on the ECG-caliblation page
};

}  // namespace velundia
