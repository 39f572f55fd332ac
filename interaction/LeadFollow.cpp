/*
 * Maps a channel through a reorder's origins list, and holds a current lead within a newly opened
 * file's channels.
 */
#include "interaction/LeadFollow.h"

#include <algorithm>

namespace velundia {

int channelAfterReorder(const std::vector<int>& origins, int channel) {
    const auto found = std::find(origins.begin(), origins.end(), channel);
    // With origins {2,0,1}, channel 2 maps to 0.
    return found == origins.end() ? channel : static_cast<int>(found - origins.begin());
}

int currentLeadAfterOpen(int currentLead, int channelCount) {
    return currentLead >= 0 && currentLead < channelCount ? currentLead : 0;
}

}  // namespace velundia
