#pragma once

#include "filter/FilterDesign.h"

#include <string>

namespace velundia {

// What filtering a channel's samples in an output have been through: the band the recording
// states in its channel table (an analogue filter before the samples were taken) combined with
// the display filter applied to them. Frequencies in hertz, 0 = none.
struct AppliedFiltering {
    double highPassHz = 0;  // the higher of the recorded and the applied high-pass
    double lowPassHz = 0;   // the lower of the recorded and the applied low-pass
    double notchHz = 0;     // the applied notch
    bool causal = false;    // the applied filter ran forward only (it delays the signal)
};

// The combination for one channel. hpfText and lpfText are the channel table's texts ("0.05",
// "500"): a text that is not a positive number counts as none. shown is the display filter the
// samples went through (all off: as recorded); at rate (samples a second) a filter that cannot
// be made there is never applied, so it counts as none.
AppliedFiltering appliedFiltering(const std::string& hpfText, const std::string& lpfText, const LeadFilter& shown,
                                  double rate);

}  // namespace velundia
