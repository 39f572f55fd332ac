/*
 * Puts the view back in its opening state after a file is accepted: the amplitude divisor comes
 * from the channel table, the control values return to defaults and the measurements are cleared.
 */
#include "interaction/OpenedFile.h"

#include "interaction/Divider.h"
#include "recording/ChannelDefaults.h"

namespace velundia {

int defaultOverviewLead(int channelCount) { return channelCount >= 3 ? 2 : -1; }

void resetViewAfterOpen(const Recording& recording, ViewSettings& settings, ViewControls& controls,
                        MeasurementList& measurements) {
    settings.amplitudeDivisor = amplitudeDivisorFor(recording.channelTable);
    controls.overviewLead = defaultOverviewLead(recording.channelCount);
    controls.listSelection = -1;
    controls.moveMode = false;
    controls.firstSample = 0;
    clearMeasurements(measurements);
}

}  // namespace velundia
