// The section loop, included by one translation unit per instruction set with KERNEL_NAME set to
// the name its build is exported under. No header of the standard library may come in here
// (SectionKernel.h says why).

#include "filter/kernel/SectionKernel.h"

namespace velundia::kernel {

namespace {

// A register of the build's width, and the eight lanes as as many of them as it takes.
#if defined(__AVX512F__)
typedef double Vec __attribute__((vector_size(64)));
#elif defined(__AVX__)
typedef double Vec __attribute__((vector_size(32)));
#else
typedef double Vec __attribute__((vector_size(16)));
#endif
constexpr int Width = static_cast<int>(sizeof(Vec) / sizeof(double));
// How many registers of lanes one sweep over the frames takes: as many as leave room for every
// section's state (KERNEL_GROUP_PARTS); the eight lanes take Lanes / GroupLanes sweeps.
#ifndef KERNEL_GROUP_PARTS
#define KERNEL_GROUP_PARTS (Lanes / Width)
#endif
constexpr int Parts = KERNEL_GROUP_PARTS;
constexpr int GroupLanes = Parts * Width;
static_assert(Lanes % GroupLanes == 0, "a sweep takes a whole share of the lanes");

struct Octet {
    Vec p[Parts];
};

inline Octet operator*(double k, const Octet& v) {
    Octet r;
#pragma GCC unroll 4
    for (int i = 0; i < Parts; ++i) r.p[i] = k * v.p[i];
    return r;
}
inline Octet operator+(const Octet& a, const Octet& b) {
    Octet r;
#pragma GCC unroll 4
    for (int i = 0; i < Parts; ++i) r.p[i] = a.p[i] + b.p[i];
    return r;
}
inline Octet operator-(const Octet& a, const Octet& b) {
    Octet r;
#pragma GCC unroll 4
    for (int i = 0; i < Parts; ++i) r.p[i] = a.p[i] - b.p[i];
    return r;
}
inline void load(Octet& v, const double* at) {
#pragma GCC unroll 4
    for (int i = 0; i < Parts; ++i) __builtin_memcpy(&v.p[i], at + i * Width, sizeof(Vec));
}
inline void store(double* at, const Octet& v) {
#pragma GCC unroll 4
    for (int i = 0; i < Parts; ++i) __builtin_memcpy(at + i * Width, &v.p[i], sizeof(Vec));
}

// One sweep over the frames for the GroupLanes lanes from lane first.
template <int Count, bool Summing>
void sweep(const Section* q, double* state, double* work, int64_t n, bool backward, const double* weights, double* sums,
           int first) {
    state += first;
    work += first;
    if (Summing) sums += first;
    Octet z[2 * Count];
    Octet sum[2 * Count];
    double b0[Count], b1[Count], b2[Count], a1[Count], a2[Count];
    for (int s = 0; s < Count; ++s) {
        b0[s] = q[s].b0;
        b1[s] = q[s].b1;
        b2[s] = q[s].b2;
        a1[s] = q[s].a1;
        a2[s] = q[s].a2;
        load(z[2 * s], state + 2 * s * Lanes);
        load(z[2 * s + 1], state + (2 * s + 1) * Lanes);
    }
    for (int k = 0; k < 2 * Count; ++k) {
        if (Summing)
            load(sum[k], sums + k * Lanes);
        else
            sum[k] = Octet{};
    }
    // Every section of a frame in one step: the sections' recurrences are separate chains, so
    // the processor runs the next frame's first section while this one's last is still under way.
    auto frame = [&](double* at, Octet& v) {
        load(v, at);
#pragma GCC unroll 4
        for (int s = 0; s < Count; ++s) {
            const Octet x = v;
            const Octet y = b0[s] * x + z[2 * s];
            z[2 * s] = b1[s] * x - a1[s] * y + z[2 * s + 1];
            z[2 * s + 1] = b2[s] * x - a2[s] * y;
            v = y;
        }
        store(at, v);
    };
    Octet y;
    if (Summing) {
        for (int64_t i = 0; i < n; ++i) {
            frame(work + i * Lanes, y);
            const double* w = weights + i * 2 * Count;
#pragma GCC unroll 8
            for (int k = 0; k < 2 * Count; ++k) sum[k] = sum[k] + w[k] * y;
        }
    } else if (backward) {
        for (int64_t i = n - 1; i >= 0; --i) frame(work + i * Lanes, y);
    } else {
        for (int64_t i = 0; i < n; ++i) frame(work + i * Lanes, y);
    }
    for (int s = 0; s < 2 * Count; ++s) store(state + s * Lanes, z[s]);
    if (Summing)
        for (int k = 0; k < 2 * Count; ++k) store(sums + k * Lanes, sum[k]);
}

template <int Count, bool Summing>
void run(const Section* q, double* state, double* work, int64_t n, bool backward, const double* weights, double* sums) {
    for (int first = 0; first < Lanes; first += GroupLanes)
        sweep<Count, Summing>(q, state, work, n, backward, weights, sums, first);
}

}  // namespace

template <bool Summing>
void runCount(const Section* sections, int count, double* state, double* work, int64_t n, bool backward,
              const double* weights, double* sums) {
    switch (count) {
    case 1: run<1, Summing>(sections, state, work, n, backward, weights, sums); break;
    case 2: run<2, Summing>(sections, state, work, n, backward, weights, sums); break;
    case 3: run<3, Summing>(sections, state, work, n, backward, weights, sums); break;
    case 4: run<4, Summing>(sections, state, work, n, backward, weights, sums); break;
    default: break;
    }
}

void KERNEL_NAME(const Section* sections, int count, double* state, double* work, int64_t n, bool backward,
                 const double* weights, double* sums) {
    if (weights && sums && !backward)
        runCount<true>(sections, count, state, work, n, backward, weights, sums);
    else
        runCount<false>(sections, count, state, work, n, backward, nullptr, nullptr);
}

}  // namespace velundia::kernel
