#pragma once

#include "analysis/StudyResult.h"

#include <cstdint>
#include <vector>

namespace velundia::analysis {

// A leading edge of a pacing artifact on one lead: a jump within one frame that is large (at
// least StimulusEdgeMv) and steep (several times the slope just before it, which no deflection of
// the heart reaches at these rates).
struct StimulusEdge {
    int64_t frame = 0;
    int lead = 0;
    double jump = 0;  // raw units, signed
};

constexpr double StimulusEdgeMv = 2.0;
constexpr double StimulusSteepness = 5.0;

// The edges in frames [coreFrom, coreTo) of `frames` (interleaved, channel 0 first), which hold
// frames [windowFrom, windowFrom + count). rawPerMv: each channel's raw units a millivolt.
// `last` keeps each lead's last edge across calls (one artifact gives one edge per lead).
void findStimulusEdges(const std::vector<int16_t>& frames, int channels, int64_t windowFrom, int64_t coreFrom,
                       int64_t coreTo, const std::vector<double>& rawPerMv, double rate, std::vector<int64_t>& last,
                       std::vector<StimulusEdge>& edges);

// One stimulus per artifact: edges on several leads within 3 ms are one stimulus, at the first
// frame of its large edges, with the lead that shows it most.
std::vector<Stimulus> stimuliFromEdges(std::vector<StimulusEdge> edges, double rate);

}  // namespace velundia::analysis
