#pragma once

#include "analysis/ActivationDetection.h"
#include "analysis/StudyResult.h"

#include <optional>
#include <vector>

namespace velundia::analysis {

// What the leads showed over the analysed range, in frame order.
struct LeadActivations {
    std::vector<Activation> his;     // the His lead's deflections
    std::vector<Activation> atrial;  // the atrial reference lead's (empty without one)
    std::vector<int64_t> qrs;        // surface QRS onsets (empty without a surface lead)
    std::vector<double> qrsAt;       // the same to a fraction of a frame
};

// The beats on the His lead: each atrial activation (none during the ventricles', but a stimulus's capture) gives a beat with the His lead's A (the first
// of its deflections from 60 ms before to 70 ms after it); each QRS onset gives the His lead's V
// (its largest deflection from 10 ms before to 60 ms after) to the latest beat whose A lies 60 to
// 600 ms before it, else a beat of its own; the H is the largest remaining deflection between A +
// 35 ms and 15 ms before the ventricles (or, without them, before the next A). A beat is paced by
// the last stimulus 5 to 200 ms before its A. Intervals follow (AH, HV, A-A, V-V, S-A, S-V).
std::vector<Beat> assembleBeats(const LeadActivations& leads, const std::vector<Stimulus>& stimuli, double rate);

// ms milliseconds in frames at rate, rounded.
int64_t msFrames(double ms, double rate);

// The stimulus of a beat with an A: the last atrial stimulus 5 to 200 ms before its A, where s is
// the index of the first stimulus not before A - 5 ms; without one, the ventricular stimulus it
// has, else none (-1).
int pacingStimulus(const Beat& beat, const std::vector<Stimulus>& stimuli, std::size_t s, double rate);

// The pacing stimulus of each beat with an A (the last atrial stimulus 5 to 200 ms before it; a
// beat paced from the ventricles keeps its stimulus) and every interval of every beat, from the
// marks as they stand (found by the program or corrected by the reader).
void measureBeats(std::vector<Beat>& beats, const std::vector<Stimulus>& stimuli, double rate);

// One beat's intervals from its marks and its stimulus as they stand, with the A and the V of the
// beats before it (lastA, lastV: the latest ones; none for a first beat): what measureBeats gives
// each beat.
void measureBeat(Beat& beat, const std::vector<Stimulus>& stimuli, double rate, const std::optional<double>& lastA,
                 const std::optional<double>& lastV);

}  // namespace velundia::analysis
