/*
 * Groups pacing stimuli into trains and the trains into protocols, then reads conduction and
 * refractory periods from the beats. findTrains splits the stimuli into runs at pauses or changes
 * of lead, cuts each run into a drive and up to three extrastimuli, and writes the train index,
 * label and coupling back into the stimuli. findProtocols must be given those same stimuli. It
 * maps each stimulus to the beat that names it, joins consecutive matching trains into incremental
 * or S1S2 protocols, and measures one step per train. Last, it derives each protocol's ERPs, FRP,
 * VA block and AH jumps.
 */
#include "analysis/ProtocolSteps.h"

#include <algorithm>
#include <cmath>

namespace velundia::analysis {

namespace {

double msBetween(int64_t a, int64_t b, double rate) { return static_cast<double>(b - a) * 1000.0 / rate; }

// The beat a stimulus captured (its index), or -1.
std::vector<int> beatOfStimulus(const std::vector<Beat>& beats, std::size_t stimuli) {
    // If two beats name the same stimulus, the later beat wins. Each beat's stimulus index must be
    // below the stimulus count.
    std::vector<int> of(stimuli, -1);
    for (std::size_t k = 0; k < beats.size(); ++k)
        if (beats[k].stimulus >= 0) of[static_cast<std::size_t>(beats[k].stimulus)] = static_cast<int>(k);
    return of;
}

std::optional<double> difference(const std::optional<double>& a, const std::optional<double>& b, double rate) {
    if (!a || !b) return std::nullopt;
    return (*b - *a) * 1000.0 / rate;
}

void keepMax(std::optional<double>& kept, const std::optional<double>& value) {
    if (value && (!kept || *value > *kept)) kept = value;
}

// The stimulus that ends a train's drive: the S1 before its first extrastimulus.
std::size_t lastDriveStimulus(const Train& t) { return static_cast<std::size_t>(t.first + t.driveCount - 1); }

// A step's train and the couplings of its extrastimuli, S1S2 the first.
ProtocolStep extrastimuliOf(const Train& t, int trainIndex, const std::vector<Stimulus>& stimuli) {
    ProtocolStep step;
    step.train = trainIndex;
    const std::size_t s1 = lastDriveStimulus(t);
    for (int e = 0; e < t.extraCount; ++e)
        step.couplingsMs.push_back(*stimuli[s1 + 1 + static_cast<std::size_t>(e)].couplingMs);
    step.s1s2Ms = step.couplingsMs.front();
    return step;
}

ProtocolStep extrastimulusStep(const Train& t, int trainIndex, const std::vector<Stimulus>& stimuli,
                               const std::vector<Beat>& beats, const BeatOf& beatOf, double rate) {
    ProtocolStep step = extrastimuliOf(t, trainIndex, stimuli);
    const std::size_t s1 = lastDriveStimulus(t);
    // b1 is the beat of the last S1 and b2 the beat of S2; later extrastimuli are not measured
    // here.
    const int b1 = beatOf(s1), b2 = beatOf(s1 + 1);
    step.atrialCapture = b2 >= 0;
    if (b1 < 0 || b2 < 0) return step;
    const Beat& one = beats[static_cast<std::size_t>(b1)];
    const Beat& two = beats[static_cast<std::size_t>(b2)];
    step.avConduction = two.h.has_value();
    // HP conduction needs both an H and a ventricular activation on S2's beat.
    step.hpConduction = two.h && two.earliestV;
    step.a1a2Ms = difference(one.at.a, two.at.a, rate);
    step.a2h2Ms = two.ahMs;
    step.h1h2Ms = difference(one.at.h, two.at.h, rate);
    step.v1v2Ms = difference(one.at.earliestV, two.at.earliestV, rate);
    step.h2v2Ms = two.hvMs;
    return step;
}

// A ventricular extrastimulus step: V1V2 between the paced ventricles, and the first atrial
// activation within 400 ms after V2 (before the next stimulus) as its retrograde A.
ProtocolStep ventricularStep(const Train& t, int trainIndex, const std::vector<Stimulus>& stimuli,
                             const std::vector<Beat>& beats, const BeatOf& beatOf, double rate) {
    ProtocolStep step = extrastimuliOf(t, trainIndex, stimuli);
    const std::size_t s1 = lastDriveStimulus(t);
    const int b1 = beatOf(s1), b2 = beatOf(s1 + 1);
    step.ventricularCapture = b2 >= 0;
    if (b2 < 0) return step;
    const Beat& two = beats[static_cast<std::size_t>(b2)];
    if (b1 >= 0) step.v1v2Ms = difference(beats[static_cast<std::size_t>(b1)].at.earliestV, two.at.earliestV, rate);
    const double v2 = *two.at.earliestV;
    // 0.4 * rate frames is 400 ms. The window also ends at the stimulus after S2 when there is
    // one.
    const double until = std::min(v2 + 0.4 * rate, s1 + 2 < stimuli.size() ? static_cast<double>(stimuli[s1 + 2].frame)
                                                                            : v2 + 0.4 * rate);
    for (std::size_t k = static_cast<std::size_t>(b2) + 1; k < beats.size(); ++k) {
        if (!beats[k].at.a) continue;
        if (*beats[k].at.a > v2 && *beats[k].at.a <= until) {
            step.retrogradeConduction = true;
            step.vaMs = (*beats[k].at.a - v2) * 1000.0 / rate;
        }
        // Only the first later beat with an A is examined: the loop breaks on it whether or not it
        // falls in the window.
        break;
    }
    return step;
}

}  // namespace

void refractoryPeriods(Protocol& p) {
    p.atrialErpMs.reset();
    p.avNodalErpMs.reset();
    p.avNodalFrpMs.reset();
    p.hisPurkinjeErpMs.reset();
    p.ventricularErpMs.reset();
    p.vaBlockMs.reset();
    p.jumps.clear();
    // Only S1S2 protocols get refractory periods; incremental ones keep them all empty.
    if (p.kind != "S1S2") return;
    if (p.ventricular) {
        for (const ProtocolStep& s : p.steps) {
            // Ventricular ERP is the longest coupling that failed to capture. VA block is the
            // longest V1V2 that captured without a retrograde A.
            if (!s.ventricularCapture) keepMax(p.ventricularErpMs, s.s1s2Ms);
            if (s.ventricularCapture && !s.retrogradeConduction) keepMax(p.vaBlockMs, s.v1v2Ms);
        }
        return;
    }
    for (const ProtocolStep& s : p.steps) {
        if (!s.atrialCapture) keepMax(p.atrialErpMs, s.s1s2Ms);
        // AV nodal ERP is the longest A1A2 that captured without an H. FRP is the shortest H1H2
        // that conducted. HP ERP is the longest H1H2 that had an H but no V.
        if (s.atrialCapture && !s.avConduction) keepMax(p.avNodalErpMs, s.a1a2Ms);
        if (s.avConduction && s.h1h2Ms && (!p.avNodalFrpMs || *s.h1h2Ms < *p.avNodalFrpMs)) p.avNodalFrpMs = s.h1h2Ms;
        if (s.avConduction && !s.hpConduction) keepMax(p.hisPurkinjeErpMs, s.h1h2Ms);
    }
    // Jumps: from each coupling to the next shorter one, 10 ms (and a frame or two) apart.
    std::vector<const ProtocolStep*> conducted;
    for (const ProtocolStep& s : p.steps)
        if (s.s1s2Ms && s.a2h2Ms) conducted.push_back(&s);
    std::sort(conducted.begin(), conducted.end(),
              [](const ProtocolStep* a, const ProtocolStep* b) { return *a->s1s2Ms > *b->s1s2Ms; });
    for (std::size_t k = 1; k < conducted.size(); ++k) {
        const ProtocolStep& longer = *conducted[k - 1];
        const ProtocolStep& shorter = *conducted[k];
        // Neighbours in the sorted list that are more than 12 ms apart are not compared. Example:
        // couplings of 300 and 290 ms with A2H2 of 120 and 175 ms give an increase of 55 ms,
        // recorded at 290 ms if that reaches JumpMs.
        if (*longer.s1s2Ms - *shorter.s1s2Ms > 12) continue;
        const double increase = *shorter.a2h2Ms - *longer.a2h2Ms;
        if (increase >= JumpMs) p.jumps.push_back({*shorter.s1s2Ms, increase});
    }
}

std::vector<Train> findTrains(std::vector<Stimulus>& stimuli, double rate) {
    std::vector<Train> trains;
    std::size_t k = 0;
    while (k < stimuli.size()) {
        // The run: up to a pause or a change of lead.
        std::size_t end = k + 1;
        while (end < stimuli.size()) {
            const double interval = msBetween(stimuli[end - 1].frame, stimuli[end].frame, rate);
            const double previous = end - k >= 2 ? msBetween(stimuli[end - 2].frame, stimuli[end - 1].frame, rate) : 0;
            // Example: intervals of 400 then 900 ms break the run (900 exceeds both 800 and 600),
            // and 400 then 700 does not; any interval over 2000 ms breaks it.
            if (interval > 2000 || (previous > 0 && interval > 800 && interval > 1.5 * previous)) break;
            if (stimuli[end].lead != stimuli[k].lead) break;
            ++end;
        }
        // Trains within the run: a drive and up to three extrastimuli.
        std::size_t first = k;
        while (first < end) {
            Train t;
            t.first = static_cast<int>(first);
            t.site = stimuli[first].lead;
            std::size_t drive = first + 1;
            if (drive < end) {
                const double cl = msBetween(stimuli[first].frame, stimuli[drive].frame, rate);
                // The drive goes on while each interval stays within DriveToleranceMs of the first
                // interval, not of a running mean.
                while (drive < end &&
                       std::fabs(msBetween(stimuli[drive - 1].frame, stimuli[drive].frame, rate) - cl) <= DriveToleranceMs)
                    ++drive;
                // clMs is the mean drive interval; a lone stimulus leaves it at its default.
                t.clMs = msBetween(stimuli[first].frame, stimuli[drive - 1].frame, rate) /
                         static_cast<double>(std::max<std::size_t>(1, drive - 1 - first));
            }
            t.driveCount = static_cast<int>(drive - first);
            // Example: eight stimuli 600 ms apart, then two at 320 and 280 ms, give a drive of 8
            // with S2 at 320 and S3 at 280, as long as the tolerance is below 280 ms. More than
            // three leftovers take no extrastimuli, and the next pass starts a new train at drive.
            const std::size_t extras = end - drive <= 3 && t.driveCount >= 3 ? end - drive : 0;
            t.extraCount = static_cast<int>(extras);
            const int index = static_cast<int>(trains.size());
            for (std::size_t s = first; s < drive + extras; ++s) {
                stimuli[s].train = index;
                stimuli[s].label = s < drive ? "S1" : "S" + std::to_string(2 + (s - drive));
                if (s >= drive) stimuli[s].couplingMs = msBetween(stimuli[s - 1].frame, stimuli[s].frame, rate);
            }
            trains.push_back(t);
            // Each stimulus of the run falls into some train, because the next train starts right
            // where this one ends.
            first = drive + extras;
        }
        k = end;
    }
    return trains;
}

ProtocolStep measureStep(const Protocol& p, const Train& t, int trainIndex, const std::vector<Stimulus>& stimuli,
                         const std::vector<Beat>& beats, const BeatOf& beatOf, double rate) {
    if (t.extraCount > 0 && p.ventricular) return ventricularStep(t, trainIndex, stimuli, beats, beatOf, rate);
    if (t.extraCount > 0) return extrastimulusStep(t, trainIndex, stimuli, beats, beatOf, rate);
    ProtocolStep step;
    step.train = trainIndex;
    step.clMs = t.clMs;
    step.stimuli = t.driveCount;
    bool captured = true;
    for (int s = 0; s < t.driveCount; ++s) {
        // captured stays true only if every drive stimulus has a beat. conducted counts those
        // beats that have an H.
        const int b = beatOf(static_cast<std::size_t>(t.first + s));
        captured = captured && b >= 0;
        if (b >= 0 && beats[static_cast<std::size_t>(b)].h) ++step.conducted;
    }
    step.atrialCapture = captured;
    step.avConduction = step.conducted == step.stimuli;
    return step;
}

std::vector<Protocol> findProtocols(const std::vector<Train>& trains, const std::vector<Stimulus>& stimuli,
                                    const std::vector<Beat>& beats, double rate) {
    const std::vector<int> beatOf = beatOfStimulus(beats, stimuli.size());
    const BeatOf of = [&beatOf](std::size_t s) { return beatOf[s]; };
    std::vector<Protocol> protocols;
    for (std::size_t k = 0; k < trains.size(); ++k) {
        const Train& t = trains[k];
        if (t.driveCount < 3) continue;  // single stimuli and pairs make no step
        const bool extra = t.extraCount > 0;
        Protocol* p = protocols.empty() ? nullptr : &protocols.back();
        // A train extends the last protocol only at the same site and kind, with the same
        // extrastimulus count and drive length for S1S2, and only as the very next train. A train
        // skipped for a short drive therefore ends the protocol.
        const bool continues = p && p->site == t.site &&
                               (extra ? p->kind == "S1S2" && p->extrastimuli == t.extraCount &&
                                            std::fabs(p->driveClMs - t.clMs) <= DriveToleranceMs
                                      : p->kind == "incremental") &&
                               !p->steps.empty() && p->steps.back().train + 1 == static_cast<int>(k);
        if (!continues) {
            protocols.emplace_back();
            p = &protocols.back();
            p->kind = extra ? "S1S2" : "incremental";
            p->site = t.site;
            p->driveClMs = t.clMs;
            p->extrastimuli = t.extraCount;
            // Set from the protocol's first train, this decides which step measurement every later
            // train in it gets.
            p->ventricular = stimuli[static_cast<std::size_t>(t.first)].ventricular;
        }
        p->steps.push_back(measureStep(*p, t, static_cast<int>(k), stimuli, beats, of, rate));
    }
    // Runs once all steps are in, because the maxima and the jump scan need the whole set.
    for (Protocol& p : protocols) refractoryPeriods(p);
    return protocols;
}

}  // namespace velundia::analysis
