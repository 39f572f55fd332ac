/*
 * Lists each display slot's channel by scanning channels below the clamped bound in order, keeping
 * flagged ones until slotCount are found.
 */
#include "view/DisplaySlots.h"

#include <algorithm>
#include <cstddef>

namespace velundia {

std::vector<int> shownChannels(const LeadSettings& leads, int slotCount, int bound) {
    std::vector<int> channels;
    // A negative bound scans nothing, so the list is empty.
    const int end = std::clamp(bound, 0, MaxChannels);
    for (int c = 0; c < end && static_cast<int>(channels.size()) < slotCount; ++c)
        if (leads.shown[static_cast<std::size_t>(c)] != 0) channels.push_back(c);
    return channels;
}

}  // namespace velundia
