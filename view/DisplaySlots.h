#pragma once

#include "recording/LeadSettings.h"

#include <vector>

namespace velundia {

// The channels of display slots 0, 1, ... (the shown leads from the top): the channels below
// `bound` whose shown flag is set, in channel order, at most slotCount of them. The bound is
// clamped to MaxChannels. The pictures pass MaxChannels, so a flag kept from a larger file drawn
// before still counts once shownCount reaches past the file's own flags; the lead list, whose
// items are the file's channels, passes channelCount.
std::vector<int> shownChannels(const LeadSettings& leads, int slotCount, int bound);

}  // namespace velundia
