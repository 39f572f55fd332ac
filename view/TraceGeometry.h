#pragma once

#include "view/ViewSettings.h"

#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velundia {

// Arithmetic of the trace box that users read; integer divisions truncate toward zero.

// Row height rh = H / (shownCount + 0.5), a real number.
double rowHeight(int traceHeight, int shownCount);
// Row centre of the k-th shown lead (k from 1): trunc(k * rh - rh * 0.5).
int rowCentre(int k, double rh);
// V = W * sweepNumerator / sweepDenominator samples (multiply, then divide).
int visibleWindow(int traceWidth, const ViewSettings& settings);
// Maximum of ScrollBarX: loadedSamples - V when V < loadedSamples, else 0.
int scrollMaximum(int loadedSamples, int visible);
// d = (s / G) / gainDivisor, then limited to +-clipWidth while clipping is on.
int traceDeflection(int sample, int globalGain, int gainDivisor, bool clipping, int clipWidth);

// traceDeflection of one lead with its divisions prepared once, for the hot loop of a redraw.
// (s / G) / gainDivisor equals s / (G * gainDivisor) truncated; that quotient is taken by a
// multiplication with a rounded-up reciprocal, exact for every 16-bit sample and any
// product of the divisors up to 65536.
class LeadDeflection {
public:
    LeadDeflection(int globalGain, int gainDivisor, bool clipping, int clipWidth)
        : reciprocal_(((uint64_t(1) << 32) + product(globalGain, gainDivisor) - 1) / product(globalGain, gainDivisor)),
          clipping_(clipping),
          clipWidth_(clipWidth) {}

    int operator()(int sample) const {
        const uint32_t magnitude = static_cast<uint32_t>(sample < 0 ? -sample : sample);
        const int quotient = static_cast<int>((magnitude * reciprocal_) >> 32);
        int d = sample < 0 ? -quotient : quotient;
        if (clipping_) {
            if (d > clipWidth_) d = clipWidth_;
            if (d < -clipWidth_) d = -clipWidth_;
        }
        return d;
    }

#if defined(__SSE2__)
    // The same for four samples at once, lane by lane, with the same arithmetic.
    __m128i operator()(__m128i samples) const {
        const __m128i sign = _mm_srai_epi32(samples, 31);
        const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(samples, sign), sign);
        __m128i quotient = magnitude;  // a product of 1: the reciprocal is 2^32 exactly
        if (reciprocal_ >> 32 == 0) {
            // Below 2^32 the reciprocal fits the 32-bit multiplier, which takes lanes 0 and 2.
            const __m128i r = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(reciprocal_)));
            const __m128i even = _mm_srli_epi64(_mm_mul_epu32(magnitude, r), 32);
            const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(magnitude, 32), r);
            quotient = _mm_or_si128(even, _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
        }
        __m128i d = _mm_sub_epi32(_mm_xor_si128(quotient, sign), sign);
        if (clipping_) {
            const __m128i high = _mm_set1_epi32(clipWidth_), low = _mm_set1_epi32(-clipWidth_);
            const __m128i above = _mm_cmpgt_epi32(d, high);
            d = _mm_or_si128(_mm_and_si128(above, high), _mm_andnot_si128(above, d));
            const __m128i below = _mm_cmpgt_epi32(low, d);
            d = _mm_or_si128(_mm_and_si128(below, low), _mm_andnot_si128(below, d));
        }
        return d;
    }
#endif

private:
    static uint64_t product(int globalGain, int gainDivisor) {
        const uint64_t p = uint64_t(globalGain > 0 ? globalGain : 1) * uint64_t(gainDivisor > 0 ? gainDivisor : 1);
        return p;
    }
    uint64_t reciprocal_;
    bool clipping_;
    int clipWidth_;
};

struct RulerSpacing {
    int small;   // 20 samples
    int middle;  // 100 samples
    int large;   // 1000 samples
};
// One vertex of a lead's polyline in the trace box: its column and the sample it shows,
// counted from the first visible sample.
struct SweepPoint {
    int x;         // trace-box pixel: step / sweepNumerator
    int sample;    // samples after pos: step / sweepDenominator
    int step = 0;  // K, in 1 / sweepNumerator trace-box pixels; the printed page scales it unrounded
};
// The horizontal rule of every lead, on the screen and on paper: the start (0, 0), then for
// K = 1, 1 + sweepDenominator, ... while K < W * sweepNumerator the point
// (K / sweepNumerator, K / sweepDenominator).
std::vector<SweepPoint> sweepPoints(int traceWidth, const ViewSettings& settings);

// Tick spacings in pixels: (n / sweepNumerator) * sweepDenominator.
RulerSpacing rulerSpacing(const ViewSettings& settings);

}  // namespace velundia
