// Lead selection, show and hide, per-lead gain, colour and clip width, lead arrangement.
#include "app/SDIMain.h"

#include "app/Dialogs.h"
#include "app/LeadLists.h"
#include "app/PictureBox.h"
#include "app/WidgetHelpers.h"
#include "interaction/LeadArrangement.h"
#include "recording/OneLineText.h"
#include "interaction/LeadFollow.h"
#include "interaction/LeadSelection.h"
#include "recording/Constants.h"
#include "view/DisplaySlots.h"
#include "view/QtColour.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velundia {

namespace {

// currentLead is only ever taken from a list row below MaxChannels, so it indexes every
// per-channel array; it may still lie beyond the channels of the file now loaded.
std::size_t at(int channel) { return static_cast<std::size_t>(channel); }

}  // namespace

// --- selection ---

void TSDIAppForm::CheckListBox1Click(QObject*) { runSelectionSteps(); }

void TSDIAppForm::LabelE1Click(QObject* Sender) {
    const int number = tagOf(Sender) + 1;
    // Only the channels of the file count, so a label past the shown leads selects nothing.
    const std::vector<int> slotChannels = shownChannels(session_.leads(), number, session_.recording().channelCount);
    if (number < 1 || static_cast<int>(slotChannels.size()) < number) return;
    const int channel = slotChannels.back();
    {
        const QSignalBlocker listBlocker(CheckListBox1);
        CheckListBox1->setCurrentRow(channel);
    }
    runSelectionSteps();
}

void TSDIAppForm::CheckListBox1ClickCheck(QObject*) {
    const int c = CheckListBox1->currentRow();
    if (c < 0 || c >= std::min<int>(session_.recording().channelCount, MaxChannels) || c >= CheckListBox1->count())
        return;
    const bool marked = CheckListBox1->item(c)->checkState() == Qt::Checked;
    int32_t& shown = session_.leads().shown[at(c)];
    // The list reports every change of an item; only a new mark shows or hides the lead,
    // which keeps shownCount equal to the number of flags set.
    if (marked == (shown != 0)) return;
    shown = marked ? 1 : 0;
    session_.recording().shownCount += marked ? 1 : -1;
    CheckBox1->setChecked(false);  // leaves move mode (and reorders) with the new flags
    // The labels before the overlay: the rows they stand at are the ones just drawn.
    redraw({DrawStep::Traces, DrawStep::Labels, DrawStep::Overlay});
}

void TSDIAppForm::LabelE1MouseMove(QObject*) {}

void TSDIAppForm::ComboBox1Change(QObject*) { redraw({DrawStep::Overview, DrawStep::Frame}); }

void TSDIAppForm::runSelectionSteps() {
    const int row = CheckListBox1->currentRow();
    if (row >= 0 && row < MaxChannels) session_.settings().currentLead = row;
    const int lead = session_.settings().currentLead;
    loadingLeadControls = true;
    // The list has items only for the channels of the file.
    const int slot = displaySlotOf(session_.leads(), std::min<int>(lead, session_.recording().channelCount));
    showCurrentLeadValues();
    ScrollBar2->setValue(session_.leads().position[at(slot)] - 20);  // clamped: a centre stays 20 px inside the box
    redraw({DrawStep::Labels, DrawStep::Overlay});
    loadingLeadControls = false;
}

// The current lead's name, gain and clip width in the per-lead controls; the bars' handlers
// store the same values again and redraw only when loadingLeadControls is false.
void TSDIAppForm::showCurrentLeadValues() {
    const int lead = session_.settings().currentLead;
    const int step = session_.leads().gainStep[at(lead)];
    for (std::size_t k = 0; k < NN.size(); ++k) NN[k]->setChecked(static_cast<int>(k) == step);
    setCaption(Label49, fromFileText(oneLineText(session_.recording().channelTable.leadName(lead))));  // empty beyond the table
    setCaption(Label50, QString::fromStdString(gainFactorText(step)));
    setCaption(Label63, QString::number(session_.leads().clipWidth[at(lead)]));
    ScrollBar1->setValue(step);
    ScrollBar4->setValue(session_.leads().clipWidth[at(lead)]);
}

// --- per-lead gain, colour and clip width ---

void TSDIAppForm::ScrollBar1Change(QObject*) {
    const int step = ScrollBar1->value();
    const std::size_t lead = at(session_.settings().currentLead);
    session_.leads().gainDivisor[lead] = GainTable[at(step)];
    session_.leads().gainStep[lead] = step;
    setCaption(Label50, QString::fromStdString(gainFactorText(step)));
    for (std::size_t k = 0; k < NN.size(); ++k)
        NN[k]->setChecked(static_cast<int>(k) == session_.leads().gainStep[lead]);
    if (loadingLeadControls) return;
    redraw({DrawStep::Traces, DrawStep::Overlay});
}

void TSDIAppForm::ScrollBar4Change(QObject*) {
    const int width = ScrollBar4->value();
    session_.leads().clipWidth[at(session_.settings().currentLead)] = width;
    setCaption(Label63, QString::number(width));
    if (loadingLeadControls) return;
    redraw({DrawStep::Traces, DrawStep::Overlay});
}

void TSDIAppForm::SpeedButton1Click(QObject* Sender) {
    session_.leads().colour[at(session_.settings().currentLead)] =
        Colour(static_cast<uint32_t>(tagOf(Sender)));  // the button's tag
    redraw({DrawStep::Traces, DrawStep::Overlay});
}

void TSDIAppForm::SpeedButton12Click(QObject*) {
    Colour& colour = session_.leads().colour[at(session_.settings().currentLead)];
    QColor chosen = toQColor(colour);
    if (dialogs().chooseColour(this, chosen)) colour = fromQColor(chosen);
    redraw({DrawStep::Traces, DrawStep::Overlay});
}

// The bar moves only when the step differs, so choosing the checked item does nothing.
void TSDIAppForm::setGainStepFromMenu(int step) { ScrollBar1->setValue(step); }

void TSDIAppForm::NN0Click(QObject*) { setGainStepFromMenu(0); }
void TSDIAppForm::NN1Click(QObject*) { setGainStepFromMenu(1); }
void TSDIAppForm::NN2Click(QObject*) { setGainStepFromMenu(2); }
void TSDIAppForm::NN3Click(QObject*) { setGainStepFromMenu(3); }
void TSDIAppForm::NN4Click(QObject*) { setGainStepFromMenu(4); }
void TSDIAppForm::NN5Click(QObject*) { setGainStepFromMenu(5); }
void TSDIAppForm::NN6Click(QObject*) { setGainStepFromMenu(6); }
void TSDIAppForm::NN7Click(QObject*) { setGainStepFromMenu(7); }

// --- lead arrangement (move mode) ---

void TSDIAppForm::MoveClick(QObject*) { CheckBox1->setChecked(!CheckBox1->isChecked()); }

void TSDIAppForm::CheckBox1Click(QObject*) {
    if (CheckBox1->isChecked()) {
        ScrollBar2->show();
    } else {
        ScrollBar2->hide();
        ReorderLeadsByPosition();
    }
    redraw({DrawStep::Traces, DrawStep::Labels, DrawStep::Overview, DrawStep::Frame, DrawStep::Overlay});
    flipCheck(Move);
}

void TSDIAppForm::ScrollBar2Change(QObject*) {
    const int slot = displaySlotOf(session_.leads(),
                                   std::min<int>(session_.settings().currentLead, session_.recording().channelCount));
    session_.leads().position[at(slot)] = slotPositionFromBar(ScrollBar2->value());
    // The labels follow the dragged row after the overlay, as this handler has always placed them.
    redraw({DrawStep::Traces, DrawStep::Overlay, DrawStep::Labels});
}

// The lead list, the grid and the chooser are rewritten from code in the new channel order;
// none of their handlers runs. The selected lead stays selected: currentLead and the list's
// current item follow their channel to its new index, so the per-lead controls go on naming
// and changing the lead they show.
void TSDIAppForm::ReorderLeadsByPosition() {
    std::vector<LeadListItem> items = leadListItems(CheckListBox1);
    std::vector<int> origins;
    velundia::ReorderLeadsByPosition(session_.recording(), session_.leads(), items, PaintBox1->height(), &origins);
    session_.settings().currentLead = channelAfterReorder(origins, session_.settings().currentLead);
    // The list's current item follows its channel, as currentLead does.
    showReorderedLeads(ComboBox1, CheckListBox1, recording(), items, origins);
    fillChannelGrid();
    showSheetLeadNotice();  // the sheet's first twelve channels may be others now
}

}  // namespace velundia
