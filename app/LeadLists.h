#pragma once

#include "interaction/LeadArrangement.h"
#include "recording/LeadSettings.h"
#include "recording/Recording.h"

#include <vector>

class QComboBox;
class QListWidget;

namespace velundia {

// The lead list (CheckListBox1) and the overview lead chooser (ComboBox1) written from the
// recording: items in channel order, the shown flags as check marks. Nothing here runs a handler.

// Both from scratch after an open, with the overview lead and list selection given.
void fillLeadLists(QComboBox* chooser, QListWidget* list, const Recording& recording, const LeadSettings& leads,
                   int overviewLead, int listSelection);
// The list's names and marks as the arrangement reorders them.
std::vector<LeadListItem> leadListItems(const QListWidget* list);
// The list rewritten in the new order; its current item follows its channel (origins: the old
// index of each new one). The chooser gets the channels anew and the open's overview lead.
void showReorderedLeads(QComboBox* chooser, QListWidget* list, const Recording& recording,
                        const std::vector<LeadListItem>& items, const std::vector<int>& origins);

}  // namespace velundia
