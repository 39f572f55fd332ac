#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace velundia::analysis {

// One lead's values over a window of frames (first frame `from`), in raw units.
struct LeadWindow {
    int64_t from = 0;
    std::vector<double> values;
};

// A local activation: the frame of the peak of the signal's energy, and that energy.
struct Activation {
    int64_t frame = 0;
    double energy = 0;
    double at = 0;  // the peak between frames (a parabola through the frame and its neighbours)
};

// Frames [first, last] hidden by a stimulus artifact: from 1 ms before its edge to 14 ms after.
std::vector<std::pair<int64_t, int64_t>> blankingAround(const std::vector<int64_t>& stimulusFrames, int64_t from,
                                                         int64_t to, double rate);

// Replaces the blanked frames by the straight line between the frames on either side.
void bridgeBlanks(LeadWindow& lead, const std::vector<std::pair<int64_t, int64_t>>& blanks);

// Takes out mains hum of mainsHz (when the rate holds a whole number of frames a period): in each
// half second of the file, the median of every phase of the period over its cycles, less its
// mean, is subtracted; the medians are of the values less their mean over the period around them
// (which holds no hum), so that slow waves leave no false hum.
void removeHum(LeadWindow& lead, double rate, double mainsHz);

// A bipolar electrogram's energy: the squared slope over +-1 ms, summed over +-1 ms; 0 inside
// the blanks.
std::vector<double> bipolarEnergy(const LeadWindow& lead, double rate,
                                  const std::vector<std::pair<int64_t, int64_t>>& blanks);

// timesMedian times the median of the energy where it is not blanked: the floor of its peaks.
double energyFloor(const std::vector<double>& energy, double timesMedian);

// The peaks of energy in frames [coreFrom, coreTo): each the largest within radiusMs either side,
// above floor.
std::vector<Activation> energyPeaks(const std::vector<double>& energy, int64_t from, int64_t coreFrom, int64_t coreTo,
                                    double rate, double radiusMs, double floor);

// The QRS onsets of a surface lead whose QRS energy peaks in [coreFrom, coreTo): where the line
// fitted to the first 6 ms of the complex's first steep slope meets the line fitted 15 to 40 ms
// before it. A complex with a blank in that stretch (a paced QRS, right after its stimulus) has
// the line before it fitted nearer, on the frames from 25 ms to 2 ms before its slope, leaving out
// the blanked ones: the bridge holds no baseline, only the line between two frames. Each onset to
// a fraction of a frame.
std::vector<double> qrsOnsets(const LeadWindow& lead, int64_t coreFrom, int64_t coreTo, double rate,
                              const std::vector<std::pair<int64_t, int64_t>>& blanks = {});

}  // namespace velundia::analysis
