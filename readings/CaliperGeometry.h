#pragma once

#include <cstdint>
#include <vector>

namespace velundia {

// Where file frames stand in the trace box and back, at a sweep of sweepNumerator /
// sweepDenominator samples a pixel, with the first visible frame at the left edge. A pixel reads
// the frame the divider reads there (first + x x numerator / denominator, truncated); a frame
// stands at the column its trace vertex is drawn in (several pixels a sample: one past its first
// column, as the renderer steps).
int64_t frameAtPixel(int64_t firstVisible, int x, int32_t sweepNumerator, int32_t sweepDenominator);
int64_t pixelOfFrame(int64_t frame, int64_t firstVisible, int32_t sweepNumerator, int32_t sweepDenominator);

// Snapping an end placed at pixel x of a lead to the deflection near it: of the frames shown
// within radius pixels of x (cut at the trace box's edges and at the frames there are), the
// lowest or the highest, whichever lies farther from the middle value (median) of those frames,
// the highest on a tie, the one nearest x of equal values. values[i] is the lead at frame
// firstValue + i. Only a deflection that stands out of the noise is taken: the extreme must lie
// more than SnapNoiseFactor times the lead's noise around x from the median, the noise being
// robustNoise over SnapContext stretches as long as the window on either side; and an extreme
// at the window's first or last frame whose lead goes on as far or farther beyond it is a slope,
// no peak within reach. Returns the pixel of that frame, or x when nothing there stands out.
int snapToExtreme(const int16_t* values, int64_t valueCount, int64_t firstValue, int64_t firstVisible, int x,
                  int traceWidth, int32_t sweepNumerator, int32_t sweepDenominator, int radius);
constexpr int SnapRadius = 6;  // pixels either side
constexpr double SnapNoiseFactor = 5;
constexpr int SnapContext = 8;

// A robust standard deviation of the noise in values [0, count): the median, over the stretches
// of `block` values it holds, of 1.4826 x each stretch's median absolute deviation from its own
// median. A deflection, a step or a plateau raises only the few stretches it falls in, a slow
// baseline moves each stretch's median, not its spread, while mains hum and white noise spread
// every stretch alike. 0 when not one stretch of at least three values fits.
double robustNoise(const int16_t* values, int64_t count, int64_t block);

// The display slot whose row holds height y: the one with the nearest row centre, when y lies
// within half a row height of it; -1 when y is outside every shown lead's row.
int slotAtHeight(int y, const std::vector<int>& rowCentres, double rowHeight);

// A marching caliper: the columns of every frame anchor + k x interval (k of either sign) that
// the trace box shows, left to right, each column once. None for an interval below 1.
std::vector<int> marchingTicks(int64_t anchor, int64_t interval, int64_t firstVisible, int traceWidth,
                               int32_t sweepNumerator, int32_t sweepDenominator);

}  // namespace velundia
