/*
 * Writes the lead list and the overview chooser from the recording's channel names, and rewrites
 * them after a reorder. Each function holds signal blockers on the widgets while it changes them,
 * so no handler sees a half-made list or the selections being set. Names pass through oneLineText
 * and fromFileText for display, and leadListItems reads them back as Latin-1 for the arrangement.
 */
#include "app/LeadLists.h"

#include "app/WidgetHelpers.h"
#include "interaction/LeadFollow.h"
#include "interaction/OpenedFile.h"
#include "recording/OneLineText.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <cstddef>

namespace velundia {

namespace {
// Row height in pixels, also added twice over as width padding.
constexpr int LeadListItemHeight = 16;

void fillChooser(QComboBox* chooser, const Recording& recording) {
    chooser->clear();
    for (int channel = 0; channel < recording.channelCount; ++channel)
        chooser->addItem(fromFileText(oneLineText(recording.channelTable.leadName(channel))));
}
}  // namespace

void fillLeadLists(QComboBox* chooser, QListWidget* list, const Recording& recording, const LeadSettings& leads,
                   int overviewLead, int listSelection) {
    const QSignalBlocker comboBlocker(chooser);
    const QSignalBlocker listBlocker(list);
    fillChooser(chooser, recording);
    list->clear();
    const QFontMetrics metrics = list->fontMetrics();
    for (int channel = 0; channel < recording.channelCount; ++channel) {
        const QString name = fromFileText(oneLineText(recording.channelTable.leadName(channel)));
        auto* item = new QListWidgetItem(name, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // leads.shown needs an entry for every channel.
        item->setCheckState(leads.shown[static_cast<std::size_t>(channel)] ? Qt::Checked : Qt::Unchecked);
        // Example: a name 40 px wide gets a 72 by 16 size hint.
        item->setSizeHint(QSize(metrics.horizontalAdvance(name) + 2 * LeadListItemHeight, LeadListItemHeight));
    }
    chooser->setCurrentIndex(overviewLead);
    list->setCurrentRow(listSelection);
}

std::vector<LeadListItem> leadListItems(const QListWidget* list) {
    std::vector<LeadListItem> items;
    items.reserve(static_cast<std::size_t>(list->count()));
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        // Characters outside Latin-1 become '?' here.
        items.push_back({item->text().toLatin1().toStdString(), item->checkState() == Qt::Checked});
    }
    return items;
}

void showReorderedLeads(QComboBox* chooser, QListWidget* list, const Recording& recording,
                        const std::vector<LeadListItem>& items, const std::vector<int>& origins) {
    {
        const QSignalBlocker listBlocker(list);
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            // items needs an entry for each row. Rows keep their items; only their texts and marks
            // change.
            const LeadListItem& now = items[static_cast<std::size_t>(row)];
            item->setText(fromFileText(oneLineText(now.name)));
            item->setCheckState(now.checked ? Qt::Checked : Qt::Unchecked);
        }
        // The current row moves to where its channel went, through origins.
        if (const int row = list->currentRow(); row >= 0) list->setCurrentRow(channelAfterReorder(origins, row));
    }
    // The list's blocker ended with the block above; the chooser is blocked from here to the
    // return.
    const QSignalBlocker comboBlocker(chooser);
    fillChooser(chooser, recording);
    // The box selects its first item by itself; the open's rule picks the overview lead again.
    chooser->setCurrentIndex(defaultOverviewLead(recording.channelCount));
}

}  // namespace velundia
