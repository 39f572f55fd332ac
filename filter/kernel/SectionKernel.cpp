/*
 * Prepares data for the section loop and picks which build of it to run. It turns designs into
 * Section arrays, builds steady-state start states, writes odd reflections at a channel's ends,
 * and gathers interleaved 16-bit channels into eight double lanes. The per-instruction-set builds
 * are only declared here and chosen from the processor's features at run time.
 */
#include "filter/kernel/SectionKernel.h"

#include "filter/FilterDesign.h"

namespace velundia::kernel {

void runSectionsBase(const Section*, int, double*, double*, int64_t, bool, const double*, double*);
#if defined(__x86_64__)
void runSectionsAvx(const Section*, int, double*, double*, int64_t, bool, const double*, double*);
void runSectionsAvx512(const Section*, int, double*, double*, int64_t, bool, const double*, double*);
#endif

// Sections past MaxSections are dropped, and the count returned is the number copied.
int sectionsOf(const FilterDesign& design, Section* sections) {
    int count = 0;
    for (const Biquad& q : design.sections) {
        if (count == MaxSections) break;
        sections[count++] = {q.b0, q.b1, q.b2, q.a1, q.a2};
    }
    return count;
}

void steadyStart(const FilterDesign& design, const double* first, double scale, double* state) {
    const int count = static_cast<int>(design.sections.size() < MaxSections ? design.sections.size() : MaxSections);
    for (int k = 0; k < 2 * count; ++k)
        for (int l = 0; l < Lanes; ++l)
            state[k * Lanes + l] = design.steadyState[static_cast<std::size_t>(k)] * (scale * first[l]);
}

// first must point to a frame with at least `frames` frames after it. out[0] = 2 x0 - x[frames]
// and out[frames - 1] = 2 x0 - x1, so x0 = 10 and x1 = 12 give 8.
void reflectBefore(const double* first, int64_t frames, double* out) {
    for (int64_t i = 0; i < frames; ++i)
        for (int l = 0; l < Lanes; ++l) out[i * Lanes + l] = 2.0 * first[l] - first[(frames - i) * Lanes + l];
}

// last must have at least `frames` frames before it. out[0] = 2 xN - x[N - 1], and out runs
// outward in time.
void reflectAfter(const double* last, int64_t frames, double* out) {
    for (int64_t j = 0; j < frames; ++j)
        for (int l = 0; l < Lanes; ++l) out[j * Lanes + l] = 2.0 * last[l] - last[-(1 + j) * Lanes + l];
}

void gatherLanes(const int16_t* frames, int channels, const int* channel, int count, int64_t n, double* work) {
    int lane[Lanes];
    bool contiguous = true;
    for (int l = 0; l < Lanes; ++l) {
        // Channels 3 to 10 count as contiguous, so each frame's eight values are copied as one
        // run.
        lane[l] = channel[l < count ? l : 0];
        contiguous = contiguous && lane[l] == lane[0] + l;
    }
    if (contiguous) {
        for (int64_t i = 0; i < n; ++i) {
            const int16_t* frame = frames + i * channels + lane[0];
            for (int l = 0; l < Lanes; ++l) work[i * Lanes + l] = frame[l];
        }
        return;
    }
    for (int64_t i = 0; i < n; ++i) {
        const int16_t* frame = frames + i * channels;
        for (int l = 0; l < Lanes; ++l) work[i * Lanes + l] = frame[lane[l]];
    }
}

RunSections bestRunSections() {
#if defined(__x86_64__)
    // The feature data must be initialised before __builtin_cpu_supports is asked.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return runSectionsAvx512;
    if (__builtin_cpu_supports("avx")) return runSectionsAvx;
#endif
    return runSectionsBase;
}

// Builds are written in the order base, AVX, AVX-512, as far as capacity allows.
int runnableBuilds(RunSections* builds, int capacity) {
    int count = 0;
    const auto add = [&](RunSections build) {
        if (count < capacity) builds[count++] = build;
    };
    add(runSectionsBase);
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx")) add(runSectionsAvx);
    if (__builtin_cpu_supports("avx512f")) add(runSectionsAvx512);
#endif
    return count;
}

}  // namespace velundia::kernel
