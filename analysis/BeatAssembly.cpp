/*
 * Builds the beats from each lead's activations and then measures them. assembleBeats filters the
 * atrial reference's activations, gives each one left a nearby His-lead deflection as its A, gives
 * each QRS onset a His-lead V and attaches it to the beat whose A comes before it (or to a beat of
 * its own), sorts the beats by frame, and picks each H from what remains. A flag for each His
 * deflection is shared by these passes, so a deflection becomes at most one mark, and the A, V, H
 * order of the passes decides which mark gets it. measureBeats then walks the sorted beats
 * alongside the stimuli.
 */
#include "analysis/BeatAssembly.h"

#include <algorithm>
#include <cmath>

namespace velundia::analysis {

namespace {

// Index of the first activation at or after frame.
std::size_t firstAtOrAfter(const std::vector<Activation>& a, int64_t frame) {
    // The activations must be in frame order for this binary search. Returns a.size() when none
    // qualifies.
    return static_cast<std::size_t>(
        std::lower_bound(a.begin(), a.end(), frame, [](const Activation& x, int64_t f) { return x.frame < f; }) - a.begin());
}

}  // namespace

std::vector<Beat> assembleBeats(const LeadActivations& leads, const std::vector<Stimulus>& stimuli, double rate) {
    const std::vector<Activation>& his = leads.his;
    std::vector<bool> used(his.size(), false);
    std::vector<Beat> beats;

    // Atrial activations: at least 100 ms apart (the atrium's own refractoriness), the larger kept;
    // none from 10 ms before a QRS onset to 120 ms after it, where an atrial lead shows the
    // ventricles far off, but the first after a stimulus.
    std::vector<Activation> atrial;
    std::size_t paced = 0;
    // The index of the stimulus whose capture was last taken, so each stimulus yields at most one
    // captured activation; -1 means none yet.
    int64_t lastPacedEvent = -1;
    for (const Activation& a : leads.atrial) {
        // The stimulus 5 to 200 ms before: its first atrial activation is the capture, wherever
        // the ventricles are.
        while (paced < stimuli.size() && stimuli[paced].frame < a.frame - msFrames(5, rate)) ++paced;
        // paced is now the first stimulus not earlier than 5 ms before the activation, so paced -
        // 1 is the latest one before that.
        const bool captured = paced > 0 && !stimuli[paced - 1].ventricular &&
                              stimuli[paced - 1].frame >= a.frame - msFrames(200, rate) &&
                              lastPacedEvent != static_cast<int64_t>(paced - 1);
        // q - 1 is the latest QRS onset no later than 10 ms after the activation.
        const auto q = std::upper_bound(leads.qrs.begin(), leads.qrs.end(), a.frame + msFrames(10, rate));
        if (!captured && q != leads.qrs.begin() && a.frame <= *(q - 1) + msFrames(120, rate)) continue;
        if (captured) lastPacedEvent = static_cast<int64_t>(paced - 1);
        // A cluster collapses to its largest member. Example at 2000 Hz: 100 ms is 200 frames, so
        // an activation 150 frames after the kept one only replaces it if its energy is higher.
        if (!atrial.empty() && a.frame - atrial.back().frame < msFrames(100, rate)) {
            if (a.energy > atrial.back().energy) atrial.back() = a;
            continue;
        }
        atrial.push_back(a);
    }
    for (const Activation& a : atrial) {
        Beat b;
        // The earliest unused His deflection in the window becomes the A. An atrial activation
        // with none makes no beat.
        for (std::size_t k = firstAtOrAfter(his, a.frame - msFrames(60, rate));
             k < his.size() && his[k].frame <= a.frame + msFrames(70, rate); ++k) {
            if (used[k]) continue;
            b.a = his[k].frame;
            b.at.a = his[k].at;
            used[k] = true;
            break;
        }
        if (b.a) beats.push_back(b);
    }

    // Ventricles: the His lead's V near each QRS onset, given to the beat it follows.
    for (std::size_t n = 0; n < leads.qrs.size(); ++n) {
        const int64_t q = leads.qrs[n];
        const double qAt = n < leads.qrsAt.size() ? leads.qrsAt[n] : static_cast<double>(q);
        std::size_t best = his.size();
        for (std::size_t k = firstAtOrAfter(his, q - msFrames(10, rate));
             k < his.size() && his[k].frame <= q + msFrames(60, rate); ++k)
            if (!used[k] && (best == his.size() || his[k].energy > his[best].energy)) best = k;
        // Ventricles paced from 40 ms before the onset: a beat of their own.
        int pacedBy = -1;
        // The last ventricular stimulus from 40 ms before to 5 ms after the onset is taken; atrial
        // stimuli here are passed over.
        for (auto s = std::lower_bound(stimuli.begin(), stimuli.end(), q - msFrames(40, rate),
                                       [](const Stimulus& x, int64_t f) { return x.frame < f; });
             s != stimuli.end() && s->frame <= q + msFrames(5, rate); ++s)
            if (s->ventricular) pacedBy = static_cast<int>(s - stimuli.begin());
        Beat* owner = nullptr;
        // At this point beats holds the A beats in frame order, followed by QRS-only beats without
        // an A, so the last match is the latest A in range.
        if (pacedBy < 0)
            for (Beat& b : beats)
                if (b.a && !b.qrsOnset && *b.a <= q - msFrames(60, rate) && *b.a >= q - msFrames(600, rate)) owner = &b;
        Beat own;
        // beat aliases either the owning beat in place or the local own, which is appended only
        // when there is no owner.
        Beat& beat = owner ? *owner : own;
        beat.qrsOnset = q;
        beat.earliestV = q;
        beat.at.earliestV = qAt;
        if (best < his.size()) {
            beat.v = his[best].frame;
            beat.at.v = his[best].at;
            used[best] = true;
            // The QRS onset and the His V are compared to fractions of a frame, and the earlier
            // one becomes the earliest ventricular activation used by HV and V-V.
            if (his[best].at < qAt) {
                beat.earliestV = his[best].frame;
                beat.at.earliestV = his[best].at;
            }
        }
        beat.stimulus = owner ? beat.stimulus : pacedBy;
        if (!owner) beats.push_back(beat);
    }
    // Every beat has an A or a QRS onset, because QRS-only beats are made only in the ventricle
    // pass, so each key dereferences a set value.
    std::sort(beats.begin(), beats.end(), [](const Beat& x, const Beat& y) {
        const int64_t fx = x.a ? *x.a : *x.qrsOnset, fy = y.a ? *y.a : *y.qrsOnset;
        return fx < fy;
    });

    // His: the largest remaining deflection between the A and the ventricles.
    for (std::size_t n = 0; n < beats.size(); ++n) {
        Beat& b = beats[n];
        if (!b.a) continue;
        // Example at 1000 Hz: an A at frame 5000 and an earliest V at 5200 give an H search from
        // 5035 to 5185, cut further to 20 ms before the next beat's A.
        int64_t until = b.earliestV ? *b.earliestV - msFrames(15, rate) : *b.a + msFrames(350, rate);
        if (n + 1 < beats.size() && beats[n + 1].a) until = std::min(until, *beats[n + 1].a - msFrames(20, rate));
        std::size_t best = his.size();
        for (std::size_t k = firstAtOrAfter(his, *b.a + msFrames(35, rate)); k < his.size() && his[k].frame <= until; ++k)
            if (!used[k] && (best == his.size() || his[k].energy > his[best].energy)) best = k;
        if (best < his.size()) {
            b.h = his[best].frame;
            b.at.h = his[best].at;
            used[best] = true;
        }
    }

    measureBeats(beats, stimuli, rate);
    return beats;
}

int64_t msFrames(double ms, double rate) { return std::llround(ms * rate / 1000); }

int pacingStimulus(const Beat& b, const std::vector<Stimulus>& stimuli, std::size_t s, double rate) {
    int stimulus = b.stimulus;
    if (stimulus >= 0 && (static_cast<std::size_t>(stimulus) >= stimuli.size() ||
                          !stimuli[static_cast<std::size_t>(stimulus)].ventricular))
        stimulus = -1;
    // b.a must be set. An atrial stimulus 5 to 200 ms before the A overrides whatever was kept
    // above.
    if (s > 0 && !stimuli[s - 1].ventricular && stimuli[s - 1].frame >= *b.a - msFrames(200, rate))
        stimulus = static_cast<int>(s - 1);
    return stimulus;
}

void measureBeat(Beat& b, const std::vector<Stimulus>& stimuli, double rate, const std::optional<double>& lastA,
                 const std::optional<double>& lastV) {
    const double msPerFrame = 1000.0 / rate;
    // Example at 2000 Hz: an A at 1000.3 and an H at 1120.7 give an AH of 120.4 × 0.5 = 60.2 ms.
    const auto ms = [&](const std::optional<double>& from, const std::optional<double>& to) -> std::optional<double> {
        if (!from || !to) return std::nullopt;
        return (*to - *from) * msPerFrame;
    };
    // Cleared first, so a beat whose stimulus was removed keeps no old S-A or S-V. The other
    // intervals are always reassigned.
    b.saMs.reset();
    b.svMs.reset();
    b.ahMs = ms(b.at.a, b.at.h);
    b.hvMs = ms(b.at.h, b.at.earliestV);
    if (b.stimulus >= 0) {
        const std::optional<double> st = static_cast<double>(stimuli[static_cast<std::size_t>(b.stimulus)].frame);
        if (!stimuli[static_cast<std::size_t>(b.stimulus)].ventricular) b.saMs = ms(st, b.at.a);
        b.svMs = ms(st, b.at.earliestV);
    }
    b.aaMs = ms(lastA, b.at.a);
    b.vvMs = ms(lastV, b.at.earliestV);
}

void measureBeats(std::vector<Beat>& beats, const std::vector<Stimulus>& stimuli, double rate) {
    std::size_t s = 0;
    std::optional<double> lastA, lastV;
    for (Beat& b : beats) {
        if (b.a) {
            while (s < stimuli.size() && stimuli[s].frame < *b.a - msFrames(5, rate)) ++s;
            b.stimulus = pacingStimulus(b, stimuli, s, rate);
        }
        measureBeat(b, stimuli, rate, lastA, lastV);
        // lastA and lastV carry across beats that lack that mark, so A-A and V-V measure from the
        // latest earlier beat that has one.
        if (b.at.a) lastA = b.at.a;
        if (b.at.earliestV) lastV = b.at.earliestV;
    }
}

}  // namespace velundia::analysis
