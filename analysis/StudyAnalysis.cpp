/*
 * Turns a recording's frames into a study result in two block-by-block passes over the source. The
 * first pass collects stimulus edges on every channel, merges them into stimuli, keeps those of
 * the chosen pacing lead and groups them into trains; the trains' sites and the lead names then
 * pick the His, atrial, surface and ventricular leads. The second pass reads each block with a
 * second of margin, bridges the artifacts of every stimulus, removes hum and collects activations
 * only within the block's core. Beats are assembled from those activations and the stimuli, then
 * protocols from trains, stimuli and beats.
 */
#include "analysis/StudyAnalysis.h"

#include "analysis/ActivationDetection.h"
#include "analysis/BeatAssembly.h"
#include "analysis/LeadRoles.h"
#include "analysis/ProtocolSteps.h"
#include "analysis/StimulusDetection.h"

#include <algorithm>
#include <cmath>

namespace velundia::analysis {

namespace {

// The peak radius given to energyPeaks for every bipolar lead read, not only the His lead.
constexpr double HisPeakRadiusMs = 12;
constexpr double HisPeakTimesMedian = 40;
// Fraction of the ninth-tenth peak energy under which a peak is dropped.
constexpr double RelativePeakFloor = 0.02;

LeadWindow leadOf(const std::vector<int16_t>& frames, int channels, int lead, int64_t from) {
    LeadWindow w;
    w.from = from;
    const auto count = frames.size() / static_cast<std::size_t>(channels);
    w.values.resize(count);
    for (std::size_t f = 0; f < count; ++f) w.values[f] = frames[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(lead)];
    return w;
}

// The peaks of a bipolar lead in the block: above the noise, and at least a fiftieth of the
// energy of its usual large deflections (so that far-field waves of other chambers stay out).
std::vector<Activation> bipolarPeaks(const LeadWindow& lead, double rate,
                                     const std::vector<std::pair<int64_t, int64_t>>& blanks, int64_t start, int64_t end) {
    // The energy covers the whole window, margins included, so a peak near the block's edge is
    // judged with its neighbours. Only peaks inside [start, end) are kept, so overlapping windows
    // never give the same peak twice.
    const std::vector<double> energy = bipolarEnergy(lead, rate, blanks);
    std::vector<Activation> peaks =
        energyPeaks(energy, lead.from, lead.from, lead.from + static_cast<int64_t>(energy.size()), rate, HisPeakRadiusMs,
                    energyFloor(energy, HisPeakTimesMedian));
    if (peaks.empty()) return peaks;
    std::vector<double> sizes;
    for (const Activation& a : peaks) sizes.push_back(a.energy);
    // The element at nine tenths of the peaks, counted over the whole window: with 10 peaks it is
    // index 9, the largest; with 20 peaks it is index 18. An energy of 5000 there sets the floor
    // at 100.
    auto at = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() * 9 / 10);
    std::nth_element(sizes.begin(), at, sizes.end());
    const double floor = *at * RelativePeakFloor;
    std::vector<Activation> kept;
    for (const Activation& a : peaks)
        if (a.frame >= start && a.frame < end && a.energy >= floor) kept.push_back(a);
    return kept;
}

}  // namespace

bool analyseStudy(FrameSource& source, const StudyInput& input, StudyResult& result, std::string& error) {
    result = StudyResult();
    const int channels = source.channelCount();
    const int64_t held = source.framesHeld();
    // from is clamped to 0. A negative to means the end of what the source holds, and a larger to
    // is cut to it.
    const int64_t from = std::max<int64_t>(0, input.from), to = input.to < 0 ? held : std::min(input.to, held);
    if (channels <= 0 || to <= from || input.rate <= 0) {
        error = "no frames to analyse";
        return false;
    }
    if (input.rawPerMv.size() != static_cast<std::size_t>(channels) ||
        input.leadNames.size() != static_cast<std::size_t>(channels)) {
        error = "the lead names and calibrations do not match the channels";
        return false;
    }
    result.rate = input.rate;
    result.from = from;
    result.to = to;
    const double rate = input.rate;
    // Ten seconds, for example 20000 frames at 2000 a second.
    const int64_t block = input.blockFrames > 0 ? input.blockFrames : std::llround(10 * rate);
    std::vector<int16_t> frames;

    // Pass 1: the stimuli on every lead.
    std::vector<StimulusEdge> edges;
    std::vector<int64_t> lastEdge;
    for (int64_t start = from; start < to; start += block) {
        // Each block is read from three frames before it for the steepness test, but never before
        // `from`, so the range's first three frames give no edge.
        const int64_t end = std::min(to, start + block), windowFrom = std::max(from, start - 3);
        if (!source.read(windowFrom, end, frames, error)) return false;
        findStimulusEdges(frames, channels, windowFrom, start, end, input.rawPerMv, rate, lastEdge, edges);
    }
    std::vector<Stimulus> all = stimuliFromEdges(std::move(edges), rate);
    for (Stimulus& s : all) s.ventricular = isVentricularLead(input.leadNames[static_cast<std::size_t>(s.lead)]);
    for (Stimulus& s : all)
        if (input.stimLead < 0 || s.lead == input.stimLead) result.stimuli.push_back(std::move(s));
    result.trains = findTrains(result.stimuli, rate);
    std::vector<int64_t> stimulusFrames;
    std::vector<int> paced;
    for (const Stimulus& s : all) stimulusFrames.push_back(s.frame);
    for (const Train& t : result.trains)
        if (std::find(paced.begin(), paced.end(), t.site) == paced.end()) paced.push_back(t.site);

    // The leads' parts.
    result.hisLead = input.hisLead >= 0 && input.hisLead < channels ? input.hisLead : findHisLead(input.leadNames);
    result.surfaceLead = findSurfaceLead(input.leadNames);
    result.atrialLead = findAtrialLead(input.leadNames, paced, result.hisLead);
    // A ventricular lead is sought only when there is no surface lead.
    if (result.surfaceLead < 0) result.ventricularLead = findVentricularLead(input.leadNames, paced);
    if (result.hisLead < 0) {
        error = "no His lead: none is named HIS; name it with the His lead option";
        return false;
    }

    // Pass 2: the activations, each block read with a second either side.
    LeadActivations found;
    const int64_t margin = std::llround(rate);
    for (int64_t start = from; start < to; start += block) {
        const int64_t end = std::min(to, start + block);
        // The margin lets filtering and energy at the block's edges see a second of signal on
        // either side, clamped to the analysed range, while peaks are still taken only from
        // [start, end).
        const int64_t windowFrom = std::max(from, start - margin), windowTo = std::min(to, end + margin);
        if (!source.read(windowFrom, windowTo, frames, error)) return false;
        const auto blanks = blankingAround(stimulusFrames, windowFrom, windowTo, rate);
        // Every lead read has the artifacts bridged and the mains hum taken out first: the hum's
        // slope would raise the noise floor over a small H.
        const auto prepared = [&](int lead) {
            LeadWindow w = leadOf(frames, channels, lead, windowFrom);
            bridgeBlanks(w, blanks);
            removeHum(w, rate, input.mainsHz);
            return w;
        };
        const LeadWindow his = prepared(result.hisLead);
        for (const Activation& a : bipolarPeaks(his, rate, blanks, start, end)) found.his.push_back(a);
        if (result.atrialLead >= 0) {
            const LeadWindow atrial = prepared(result.atrialLead);
            for (const Activation& a : bipolarPeaks(atrial, rate, blanks, start, end)) found.atrial.push_back(a);
        }
        if (result.surfaceLead >= 0) {
            for (const double q : qrsOnsets(prepared(result.surfaceLead), start, end, rate, blanks)) {
                // QRS onsets come as fractional frames: they are rounded for qrs and kept exact in
                // qrsAt.
                found.qrs.push_back(std::llround(q));
                found.qrsAt.push_back(q);
            }
        } else if (result.ventricularLead >= 0) {
            // No surface lead: the ventricular pair's activations mark the ventricles.
            for (const Activation& a : bipolarPeaks(prepared(result.ventricularLead), rate, blanks, start, end)) {
                found.qrs.push_back(a.frame);
                found.qrsAt.push_back(a.at);
            }
        }
    }
    // Without an atrial reference the His lead's own deflections stand for the atrial ones.
    if (result.atrialLead < 0) found.atrial = found.his;
    // Beats need the stimuli and every activation list complete, and protocols read the beats, so
    // this order must hold.
    result.beats = assembleBeats(found, result.stimuli, rate);
    result.protocols = findProtocols(result.trains, result.stimuli, result.beats, rate);
    return true;
}

}  // namespace velundia::analysis
