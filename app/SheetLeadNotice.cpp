/*
 * Builds the two labels once, both hidden: a notice in the status bar and a list of the sheet
 * cells' leads on the calibration page. update reads the session's recording and shows the list
 * whenever the first twelve channels are not the standard leads. It shows the notice only when, in
 * addition, the sheet switch is on and the trace page is current. The caller has to call update
 * after each change that could alter either condition.
 */
#include "app/SheetLeadNotice.h"

#include "app/WidgetHelpers.h"
#include "session/ViewSession.h"
#include "view/SheetLeadNames.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QRect>
#include <QStatusBar>
#include <QTabWidget>

namespace velundia {

namespace {
// Below the twelve groups of the ECG-caliblation page.
const QRect CellLeadsPlace(40, 248, 700, 48);
}  // namespace

SheetLeadNotice::SheetLeadNotice(const ViewSession& session, QStatusBar* statusBar, QTabWidget* pages,
                                 QWidget* tracePage, QWidget* calibrationPage, QCheckBox* sheetBox)
    : session_(session), pages_(pages), tracePage_(tracePage), sheetBox_(sheetBox) {
    notice_ = named(new QLabel(statusBar), "SheetLeadNotice");
    notice_->setText(QCoreApplication::translate(
        "Window",
        "The twelve-lead sheet shows channels that are not the leads I..V6; the ECG-caliblation page says "
        "which is which."));
    // A stretch of 1 lets the notice take the spare width of the status bar's normal section
    // rather than shrinking to its text.
    statusBar->addWidget(notice_, 1);
    notice_->hide();
    cellLeads_ = named(new QLabel(calibrationPage), "SheetCellLeads");
    cellLeads_->setGeometry(CellLeadsPlace);
    cellLeads_->setTextFormat(Qt::PlainText);  // lead names come from the file
    cellLeads_->setWordWrap(true);
    cellLeads_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cellLeads_->hide();
}

void SheetLeadNotice::update() {
    const Recording& recording = session_.recording();
    const int channels = recording.channelCount;
    // A recording with no channels counts as standard, so neither label appears before a file with
    // channels is loaded.
    const bool other = channels > 0 && !sheetLeadsAreStandard(recording.channelTable, channels);
    cellLeads_->setText(
        other ? QCoreApplication::translate(
                    "Window", "The first twelve channels are not the leads I..V6. The sheet's cells show:\n") +
                    fromFileText(sheetCellLeads(recording.channelTable, channels))
              : QString());
    cellLeads_->setVisible(other);
    // The cell-lead list depends only on the channels. The status-bar notice also needs the sheet
    // switch checked and the trace page to be the one shown.
    const bool sheetShown = sheetBox_->isChecked() && pages_->currentWidget() == tracePage_;
    notice_->setVisible(other && sheetShown);
}

}  // namespace velundia
