#pragma once

// The inner loop of the display filters: second-order sections run over frames of eight lanes
// (eight channels with one filter), in place. One source is compiled once per instruction set
// (SectionKernelBody.h) and the widest the processor has is used: every x86-64 processor (two
// lanes to a register), AVX (four; two sweeps of four lanes, whose states fit its sixteen
// registers: about 1.8 x as fast) and AVX-512 (eight; its 32 registers hold every section's
// state for all eight lanes: about 2.5 x). Every build computes each lane with the same IEEE
// operations in the same order and never fuses a multiply with an add, so all give the same bits.
//
// Nothing from the standard library is included here or in the body: a function the compiler
// emits inline in a translation unit built for a wider instruction set could otherwise be the one
// the linker keeps for the whole program.

#include <cstdint>

namespace velundia {
struct FilterDesign;
}

namespace velundia::kernel {

constexpr int Lanes = 8;
constexpr int MaxSections = 4;

// One section, a0 = 1, transposed direct form II: y = b0 x + z0; z0 = b1 x - a1 y + z1; z1 = b2 x - a2 y.
struct Section {
    double b0, b1, b2, a1, a2;
};

// Runs count sections (at most MaxSections) over frames work[i * Lanes + lane], i in [0, n),
// forward or backward, in place. state holds z0 and z1 of each section for every lane
// (state[(2 * s + k) * Lanes + lane]): where the pass starts, and where it ended afterwards.
//
// With weights (forward only), it also sums each frame's output times that frame's weights:
// sums[k * Lanes + lane] += weights[i * 2 * count + k] * output(i, lane), k in [0, 2 * count),
// frame after frame in order; sums is added to, not cleared.
using RunSections = void (*)(const Section* sections, int count, double* state, double* work, int64_t n, bool backward,
                             const double* weights, double* sums);
// A design's sections in the loop's form (at most MaxSections); how many.
int sectionsOf(const FilterDesign& design, Section* sections);
// Each section's steady state for a constant input of each lane's value in first, times scale
// (0: a zero state), into state (the loop's layout).
void steadyStart(const FilterDesign& design, const double* first, double scale, double* state);
// The odd reflection of frames lanes wide around a channel's end, frames long: before the first
// frame (out[i] = 2 first[0] - first[frames - i], out before first in time), or after the last
// (out[j] = 2 last[0] - last[-1 - j]).
void reflectBefore(const double* first, int64_t frames, double* out);
void reflectAfter(const double* last, int64_t frames, double* out);

// Frames of up to eight channels into lanes: work[i * Lanes + lane] = frames[i * channels +
// channel[lane]] for n frames; lanes from count on carry the first channel's values (nothing
// reads them back). Eight neighbouring channels, the usual case, are copied a frame at a time.
void gatherLanes(const int16_t* frames, int channels, const int* channel, int count, int64_t n, double* work);

// The build for the widest instruction set the processor has.
RunSections bestRunSections();
// Every build this processor can run, the base build first; how many were written (at most
// capacity). For the test that they all give the same bits.
int runnableBuilds(RunSections* builds, int capacity);

}  // namespace velundia::kernel
