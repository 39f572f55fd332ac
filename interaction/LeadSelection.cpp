/*
 * Counts a channel's display slot from the shown flags, and formats a gain step as its
 * power-of-two factor.
 */
#include "interaction/LeadSelection.h"

#include "recording/Constants.h"

#include <algorithm>

namespace velundia {

int displaySlotOf(const LeadSettings& leads, int channel) {
    const int end = std::clamp(channel, 0, MaxChannels);
    // With shown {1,0,1}, channel 2 gets slot 1. A negative channel clamps to 0 and gets slot 0.
    return static_cast<int>(std::count_if(leads.shown.begin(), leads.shown.begin() + end,
                                          [](int32_t flag) { return flag != 0; }));
}

std::string gainFactorText(int gainStep) {
    if (gainStep < 0 || gainStep >= static_cast<int>(GainTable.size())) return {};
    // Step 3 gives "8".
    return std::to_string(1 << gainStep);
}

}  // namespace velundia
