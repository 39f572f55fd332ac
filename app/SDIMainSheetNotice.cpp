// The twelve-lead sheet draws channels 0..11 in the cells of I..V6 whatever they are. When they
// are not those leads, the status bar says so while the sheet is shown, and the
// ECG-caliblation page names the lead drawn in each cell. The sheet itself carries no text.
#include "app/SDIMain.h"

#include "app/WidgetHelpers.h"
#include "view/SheetLeadNames.h"

#include <QCheckBox>
#include <QLabel>
#include <QRect>
#include <QStatusBar>
#include <QTabWidget>

namespace velundia {

namespace {
// Below the twelve groups of the ECG-caliblation page.
const QRect CellLeadsPlace(40, 248, 700, 48);
}  // namespace

void TSDIAppForm::createSheetLeadNotice() {
    SheetLeadNotice = named(new QLabel(StatusBar), "SheetLeadNotice");
    SheetLeadNotice->setText(QStringLiteral(
        "The twelve-lead sheet shows channels that are not the leads I..V6; the ECG-caliblation page says which is "
        "which."));
    StatusBar->addWidget(SheetLeadNotice, 1);
    SheetLeadNotice->hide();
    SheetCellLeads = named(new QLabel(TabSheet4), "SheetCellLeads");
    SheetCellLeads->setGeometry(CellLeadsPlace);
    SheetCellLeads->setTextFormat(Qt::PlainText);  // lead names come from the file
    SheetCellLeads->setWordWrap(true);
    SheetCellLeads->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SheetCellLeads->hide();
    // Whichever way the page changes, by the user or by an open.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { showSheetLeadNotice(); });
}

void TSDIAppForm::showSheetLeadNotice() {
    const int channels = session_.recording().channelCount;
    const bool other = channels > 0 && !sheetLeadsAreStandard(session_.recording().channelTable, channels);
    SheetCellLeads->setText(
        other ? QStringLiteral("The first twelve channels are not the leads I..V6. The sheet's cells show:\n") +
                    fromFileText(sheetCellLeads(session_.recording().channelTable, channels))
              : QString());
    SheetCellLeads->setVisible(other);
    const bool sheetShown = CheckBox3->isChecked() && PageControl1->currentWidget() == TabSheet3;
    SheetLeadNotice->setVisible(other && sheetShown);
}

}  // namespace velundia
