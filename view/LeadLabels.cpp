#include "view/LeadLabels.h"
#include "recording/OneLineText.h"

#include "view/DisplaySlots.h"
#include "view/TraceGeometry.h"

#include <algorithm>
#include <vector>

namespace velundia {

namespace {
// Labels stand 4 pixels above their row centre; the lead column starts 2 pixels above the
// trace box, so a 16-pixel label is centred 2 pixels below its trace.
constexpr int LabelRaise = 4;
}  // namespace

std::array<LeadLabelPlacement, LeadLabelCount> PlaceLeadLabels(const Recording& recording, const LeadSettings& leads,
                                                               const ViewControls& controls) {
    std::array<LeadLabelPlacement, LeadLabelCount> labels{};
    const double rh = rowHeight(controls.traceHeight, recording.shownCount);
    // More leads counted than flagged: the remaining labels stay hidden.
    const std::vector<int> slotChannels =
        shownChannels(leads, std::min<int>(recording.shownCount, LeadLabelCount), MaxChannels);
    for (int number = 1; number <= static_cast<int>(slotChannels.size()); ++number) {
        LeadLabelPlacement& label = labels[static_cast<std::size_t>(number - 1)];
        const int channel = slotChannels[static_cast<std::size_t>(number - 1)];
        label.visible = true;
        label.top = controls.moveMode ? leads.position[static_cast<std::size_t>(number - 1)] - LabelRaise
                                      : static_cast<int>(number * rh - rh * 0.5 - LabelRaise);
        label.caption = oneLineText(recording.channelTable.leadName(channel));
        label.colour = controls.listSelection == channel ? Colour::Red : Colour::Black;
    }
    return labels;
}

}  // namespace velundia
