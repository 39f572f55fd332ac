/*
 * Finds pacing artifacts in two stages. findStimulusEdges runs block by block, appending each
 * channel's large, steep one-frame jumps to a shared list, and keeps each lead's last accepted
 * edge in `last` across blocks. stimuliFromEdges then merges the whole list, so edges close in
 * time on several leads give one stimulus. The steepness test reads three frames back, so each
 * block is passed with three frames before its core.
 */
#include "analysis/StimulusDetection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velundia::analysis {

void findStimulusEdges(const std::vector<int16_t>& frames, int channels, int64_t windowFrom, int64_t coreFrom,
                       int64_t coreTo, const std::vector<double>& rawPerMv, double rate, std::vector<int64_t>& last,
                       std::vector<StimulusEdge>& edges) {
    const auto count = static_cast<int64_t>(frames.size()) / channels;
    // 5 ms in frames, at least one: 5 at 1000 samples a second. A later edge this close to the
    // lead's last one is dropped without moving `last`.
    const int64_t quiet = std::max<int64_t>(1, std::llround(5.0 * rate / 1000));  // one artifact, one edge a lead
    last.resize(static_cast<std::size_t>(channels), INT64_MIN / 2);
    std::vector<int> threshold(static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c)
        threshold[static_cast<std::size_t>(c)] =
            static_cast<int>(std::ceil(StimulusEdgeMv * rawPerMv[static_cast<std::size_t>(c)]));
    const int64_t first = std::max(coreFrom, windowFrom + 3), end = std::min(coreTo, windowFrom + count);
    for (int64_t f = first; f < end; ++f) {
        const int16_t* x = frames.data() + (f - windowFrom) * channels;
        for (int c = 0; c < channels; ++c) {
            const int d = x[c] - x[c - channels];
            const int size = std::abs(d);
            if (size < threshold[static_cast<std::size_t>(c)]) continue;
            const int before = std::abs(x[c - channels] - x[c - 2 * channels]) + std::abs(x[c - 2 * channels] - x[c - 3 * channels]);
            // In integers, the jump must be at least 2.5 times the two changes before it: after
            // changes of 100 and 20, at least 300.
            if (size * 2 < StimulusSteepness * before) continue;
            if (f - last[static_cast<std::size_t>(c)] < quiet) continue;
            last[static_cast<std::size_t>(c)] = f;
            edges.push_back({f, c, static_cast<double>(d)});
        }
    }
}

std::vector<Stimulus> stimuliFromEdges(std::vector<StimulusEdge> edges, double rate) {
    std::sort(edges.begin(), edges.end(),
              [](const StimulusEdge& a, const StimulusEdge& b) { return a.frame != b.frame ? a.frame < b.frame : a.lead < b.lead; });
    const int64_t spread = std::max<int64_t>(1, std::llround(3.0 * rate / 1000));
    std::vector<Stimulus> stimuli;
    for (std::size_t k = 0; k < edges.size();) {
        std::size_t end = k + 1;
        while (end < edges.size() && edges[end].frame - edges[k].frame <= spread) ++end;
        Stimulus s;
        double most = 0;
        for (std::size_t j = k; j < end; ++j) {
            if (std::fabs(edges[j].jump) > most) {
                most = std::fabs(edges[j].jump);
                s.lead = edges[j].lead;
            }
            if (std::find(s.leads.begin(), s.leads.end(), edges[j].lead) == s.leads.end()) s.leads.push_back(edges[j].lead);
        }
        s.size = most;
        s.frame = INT64_MAX;
        for (std::size_t j = k; j < end; ++j)
            if (std::fabs(edges[j].jump) >= 0.3 * most) s.frame = std::min(s.frame, edges[j].frame);
        std::sort(s.leads.begin(), s.leads.end());
        stimuli.push_back(std::move(s));
        k = end;
    }
    return stimuli;
}

}  // namespace velundia::analysis
