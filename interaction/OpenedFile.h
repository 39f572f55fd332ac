#pragma once

#include "interaction/Measurement.h"
#include "recording/Recording.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

namespace velundia {

// The ComboBox1 item a freshly filled lead list selects for the overview strip: item 2 (the
// third channel), or none (-1) with fewer than three channels.
int defaultOverviewLead(int channelCount);

// What an accepted open resets beside the store, in one place: the sheet's amplitude divisor,
// the measurements (as "AC" clears them), and the control-held values written into controls
// (the overview lead, no list selection, move mode off, first visible sample 0). The window
// pushes those into its controls; velundia-cli draws from them.
void resetViewAfterOpen(const Recording& recording, ViewSettings& settings, ViewControls& controls,
                        MeasurementList& measurements);

}  // namespace velundia
