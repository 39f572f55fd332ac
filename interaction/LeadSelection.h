#pragma once

#include "recording/LeadSettings.h"

#include <string>

namespace velundia {

// Display slot of a channel: how many channels before it are shown (checked). Channels past
// MaxChannels are not looked at.
int displaySlotOf(const LeadSettings& leads, int channel);
// The gain factor a user reads for a gain step: 2 to the power step, "1" .. "128";
// empty for a step outside 0..7.
std::string gainFactorText(int gainStep);

}  // namespace velundia
