#pragma once

#include <vector>

namespace velundia {

// The index a channel has after a reorder, given origins[new index] = index before it.
// A channel the reorder did not cover (beyond the file's channels) keeps its index.
int channelAfterReorder(const std::vector<int>& origins, int channel);

// The current lead after a file is opened: kept when the new file has that channel, else
// channel 0, so the per-lead controls always name a lead of the file (or none without channels).
int currentLeadAfterOpen(int currentLead, int channelCount);

}  // namespace velundia
