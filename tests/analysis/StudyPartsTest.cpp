// The parts of the study analysis on small hand-made inputs: what counts as a stimulus, how
// stimuli make trains and labels.
#include "analysis/LeadRoles.h"
#include "analysis/ProtocolSteps.h"
#include "analysis/StimulusDetection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velundia {
namespace {

// Matches the 80 × 86 / 5 that studyInput gives a gain text starting with "5mv", so 1 mV is 1376
// raw units and a 10 mV pulse is 13760, inside int16.
constexpr double RawPerMv = 1376;  // an intracardiac lead at "5mv"

// Two leads at `rate`: lead 0 carries what `draw` puts there, lead 1 a tenth of it.
std::vector<int16_t> twoLeads(int frames, const std::vector<double>& mv) {
    // Frames interleave the two leads: lead 0 at index 2f and lead 1 at 2f + 1. mv must hold at
    // least `frames` values.
    std::vector<int16_t> out(static_cast<std::size_t>(2 * frames));
    for (int f = 0; f < frames; ++f) {
        out[static_cast<std::size_t>(2 * f)] = static_cast<int16_t>(std::lround(mv[static_cast<std::size_t>(f)] * RawPerMv));
        out[static_cast<std::size_t>(2 * f + 1)] = static_cast<int16_t>(std::lround(mv[static_cast<std::size_t>(f)] * RawPerMv / 10));
    }
    return out;
}

// Scans every frame in one call, telling it both leads have RawPerMv, so lead 1 measures a tenth
// of lead 0 in millivolts. The edges are then merged into stimuli at the same rate.
std::vector<analysis::Stimulus> stimuliIn(const std::vector<double>& mv, double rate) {
    const std::vector<int16_t> frames = twoLeads(static_cast<int>(mv.size()), mv);
    std::vector<analysis::StimulusEdge> edges;
    std::vector<int64_t> last;
    analysis::findStimulusEdges(frames, 2, 0, 0, static_cast<int64_t>(mv.size()), {RawPerMv, RawPerMv}, rate, last, edges);
    return analysis::stimuliFromEdges(edges, rate);
}

TEST(StimulusEdges, APulseIsOneStimulusAtItsLeadingEdgeAndSteepHeartWavesAreNone) {
    for (const double rate : {1000.0, 2000.0}) {
        SCOPED_TRACE(rate);
        const int n = static_cast<int>(rate);
        std::vector<double> mv(static_cast<std::size_t>(n), 0.0);
        // A large, sharp ventricular deflection (8 mV, sigma 2 ms): steep, but over several frames.
        for (int f = 0; f < n; ++f) {
            // u is the distance from frame 0.3·rate in units of 2 ms, so the wave peaks at +8 mV
            // at u = -1 and -8 mV at u = +1. That is frames 298 and 302 at 1000/s, and 596 and 604
            // at 2000/s.
            const double u = (f - 0.3 * rate) / (0.002 * rate);
            mv[static_cast<std::size_t>(f)] += -8 * u * std::exp(0.5 * (1 - u * u));
        }
        // A 2 ms pacing pulse of 10 mV with its recovery, on top of a slow wave.
        const int pulse = static_cast<int>(0.6 * rate) + 1;
        // At 1000/s the pulse starts at frame 601 and spans 14 frames: two at +10 mV, then a tail
        // decaying from about -2.5 mV. At 2000/s it starts at frame 1201, with four plateau frames
        // in 28.
        for (int f = pulse; f < pulse + static_cast<int>(0.014 * rate); ++f)
            mv[static_cast<std::size_t>(f)] += f < pulse + static_cast<int>(0.002 * rate) ? 10 : -2.5 * std::exp(-(f - pulse) / (0.0015 * rate));
        for (int f = 0; f < n; ++f) mv[static_cast<std::size_t>(f)] += 0.5 * std::sin(f / rate * 6.28);
        const std::vector<analysis::Stimulus> found = stimuliIn(mv, rate);
        ASSERT_EQ(found.size(), 1u);
        // The stimulus sits on the pulse's first frame, not elsewhere in its plateau or tail.
        EXPECT_EQ(found[0].frame, pulse);
        EXPECT_EQ(found[0].lead, 0) << "the lead that shows it most";
    }
}

// Stimulus times in ms; the labels and couplings expected.
struct TrainCase {
    const char* name;
    // Times are in ms, in order, with one label each. trains is how many findTrains must return.
    // Couplings are not stored; they are taken from consecutive times.
    std::vector<double> ms;
    std::vector<std::string> labels;
    int trains;
};

std::vector<double> drive(double start, double cl, int count) {
    std::vector<double> ms;
    for (int k = 0; k < count; ++k) ms.push_back(start + k * cl);
    return ms;
}

std::vector<double> operator+(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> repeat(const char* label, int count) { return std::vector<std::string>(static_cast<std::size_t>(count), label); }
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Trains, DrivesExtrastimuliAndIncrementalTrainsAreLabelled) {
    // The first S2 lands 350 ms after the last S1 at 5200. In the jitter case the intervals are
    // 601, 598, 601 and 602 ms, one drive, and the final 348 ms gap makes an S2. In the fifth case
    // the 450 ms gap opens a second regular drive, so it is an S1.
    const TrainCase cases[] = {
        {"drive and S2", drive(1000, 600, 8) + std::vector<double>{1000 + 7 * 600 + 350}, repeat("S1", 8) + repeat("S2", 1), 1},
        {"drive, S2, S3, S4",
         drive(1000, 500, 8) + std::vector<double>{1000 + 7 * 500 + 300, 1000 + 7 * 500 + 570, 1000 + 7 * 500 + 820},
         repeat("S1", 8) + std::vector<std::string>{"S2", "S3", "S4"}, 1},
        {"two steps after a pause",
         drive(1000, 600, 8) + std::vector<double>{5500} + drive(8000, 600, 8) + std::vector<double>{8000 + 4200 + 340},
         repeat("S1", 8) + repeat("S2", 1) + repeat("S1", 8) + repeat("S2", 1), 2},
        {"incremental trains back to back with pauses", drive(1000, 600, 6) + drive(6000, 500, 6) + drive(11000, 400, 6),
         repeat("S1", 18), 3},
        {"a drive that changes its rate without a pause", drive(1000, 600, 5) + drive(1000 + 4 * 600 + 450, 450, 6),
         repeat("S1", 11), 2},
        {"drive within 2 ms jitter", std::vector<double>{1000, 1601, 2199, 2800, 3402, 3750}, repeat("S1", 5) + repeat("S2", 1), 1},
    };
    for (const TrainCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<analysis::Stimulus> stimuli;
        for (double ms : c.ms) {
            analysis::Stimulus s;
            // At 2000/s a time in ms doubles, e.g. 5550 ms becomes frame 11100.
            s.frame = static_cast<int64_t>(std::lround(ms * 2));  // 2000/s
            s.lead = 4;
            stimuli.push_back(s);
        }
        // findTrains labels the stimuli in place, so labels and couplings are read back from
        // `stimuli`.
        const std::vector<analysis::Train> trains = analysis::findTrains(stimuli, 2000);
        EXPECT_EQ(static_cast<int>(trains.size()), c.trains);
        ASSERT_EQ(stimuli.size(), c.labels.size());
        for (std::size_t k = 0; k < stimuli.size(); ++k) {
            EXPECT_EQ(stimuli[k].label, c.labels[k]) << "stimulus " << k;
            EXPECT_EQ(stimuli[k].couplingMs.has_value(), stimuli[k].label != "S1") << "stimulus " << k;
            if (stimuli[k].couplingMs) {
                // Every case starts with an S1, which has no coupling, so k - 1 is only taken for
                // k ≥ 1.
                EXPECT_DOUBLE_EQ(*stimuli[k].couplingMs, c.ms[k] - c.ms[k - 1]);
            }
        }
    }
}

TEST(LeadRoles, TheHisAtrialAndSurfaceLeadsAreFoundByName) {
    const std::vector<std::string> names = {"I", "II", "HRA d", "HRA p", "His p", "HIS d", "CS 9-10", "CS 1-2", "RVA d"};
    // Index 5 is chosen over index 4 even though it comes later in the list.
    EXPECT_EQ(analysis::findHisLead(names), 5) << "the distal His pair first";
    EXPECT_EQ(analysis::findSurfaceLead(names), 1);
    // With nothing pacing, "HRA d" at 2 is chosen. When 3, the other pair of that catheter, paces,
    // "CS 1-2" at 7 wins over "CS 9-10" at 6.
    EXPECT_EQ(analysis::findAtrialLead(names, {}, 5), 2);
    EXPECT_EQ(analysis::findAtrialLead(names, {3}, 5), 7) << "not the catheter that paces";
    EXPECT_EQ(analysis::findHisLead({"I", "CS 1-2"}), -1);
    // As in the first list, a name with "II" is preferred to one with "I".
    EXPECT_EQ(analysis::findSurfaceLead({"HIS d", "ECG II", "Lead I"}), 1);
    EXPECT_TRUE(analysis::isVentricularLead("RVA d"));
    EXPECT_FALSE(analysis::isVentricularLead("HRA d"));
}

}  // namespace
}  // namespace velundia
