#pragma once

#include "filter/FilterDesign.h"

#include <string>

namespace velundia {

// Everything a channel's exported samples have been through: the recording's own band (the
// channel table's HPF and LPF texts) combined with the display filter applied to them. The higher
// of the two high-passes, the lower of the two low-passes, the display filter's notch. Hz; 0: none.
struct AppliedFiltering {
    double highPassHz = 0;
    double lowPassHz = 0;
    double notchHz = 0;
    bool causal = false;  // the display filter ran forward only (it delays what it passes)
};

// hpfText, lpfText: the channel table's texts; one that is not a plain number (blanks aside),
// or not above 0, counts as none. shown: the display filter (all off: as recorded). rate: the
// recording's samples a second; a display cut-off at or above half of it is none, as the filter
// design leaves it off.
AppliedFiltering appliedFiltering(const std::string& hpfText, const std::string& lpfText, const LeadFilter& shown,
                                  double rate);

}  // namespace velundia
