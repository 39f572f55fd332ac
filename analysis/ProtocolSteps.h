#pragma once

#include "analysis/StudyResult.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace velundia::analysis {

// Drive trains and extrastimuli. A run of stimuli ends at a pause (an interval over 2 s, or over
// 800 ms and half again the one before) or where the lead that shows them changes. Its drive is
// the leading stimuli whose intervals stay within DriveToleranceMs of the first; up to three
// stimuli after it are its extrastimuli (S2, S3, S4, with their couplings); a longer remainder
// starts a train of its own. Labels are set on the stimuli.
constexpr double DriveToleranceMs = 5;
std::vector<Train> findTrains(std::vector<Stimulus>& stimuli, double rate);

// Protocols from the trains and the beats: consecutive trains with extrastimuli, from the same
// lead at the same drive cycle length, are one "S1S2" protocol, one step each; consecutive drive
// trains alone are an "incremental" protocol. Each step's intervals, capture and conduction, the
// refractory periods and the jumps (an A2H2 at least JumpMs longer for a coupling at most
// 10 ms shorter) follow. From a ventricular lead: V1V2, ventricular capture, the retrograde A
// (VA), the ventricular ERP and the longest V1V2 in retrograde block.
constexpr double JumpMs = 50;
std::vector<Protocol> findProtocols(const std::vector<Train>& trains, const std::vector<Stimulus>& stimuli,
                                    const std::vector<Beat>& beats, double rate);

// The beat a stimulus captured (the last beat paced by it), -1 when none.
using BeatOf = std::function<int(std::size_t stimulus)>;
// The step of protocol p that train t (index trainIndex) makes, from the beats as they stand.
ProtocolStep measureStep(const Protocol& p, const Train& t, int trainIndex, const std::vector<Stimulus>& stimuli,
                         const std::vector<Beat>& beats, const BeatOf& beatOf, double rate);
// An "S1S2" protocol's refractory periods and jumps from its steps (none for another kind).
void refractoryPeriods(Protocol& p);

}  // namespace velundia::analysis
