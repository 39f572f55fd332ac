#include "readings/CaliperGeometry.h"

#include <algorithm>
#include <cmath>

namespace velundia {

namespace {

int32_t positive(int32_t v) { return v > 0 ? v : 1; }

}  // namespace

int64_t frameAtPixel(int64_t firstVisible, int x, int32_t sweepNumerator, int32_t sweepDenominator) {
    return firstVisible + int64_t{x} * positive(sweepNumerator) / positive(sweepDenominator);
}

int64_t pixelOfFrame(int64_t frame, int64_t firstVisible, int32_t sweepNumerator, int32_t sweepDenominator) {
    const int64_t offset = frame - firstVisible;
    const int32_t n = positive(sweepNumerator), d = positive(sweepDenominator);
    // The renderer's vertex K = 1 + offset x d stands at K / n; at one sample a pixel or more,
    // K = offset and the column is offset / n.
    if (d > 1) return offset * d + 1;
    return offset >= 0 ? offset / n : -((-offset + n - 1) / n);
}

double robustNoise(const int16_t* values, int64_t count, int64_t block) {
    if (block < 3 || count < block) return 0;
    const auto middleOf = [](std::vector<double>& v) {
        const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), mid, v.end());
        return *mid;
    };
    std::vector<double> spreads, stretch;
    for (int64_t first = 0; first + block <= count; first += block) {
        stretch.assign(values + first, values + first + block);
        const double centre = middleOf(stretch);
        for (double& v : stretch) v = std::fabs(v - centre);
        spreads.push_back(1.4826 * middleOf(stretch));
    }
    return middleOf(spreads);
}

int snapToExtreme(const int16_t* values, int64_t valueCount, int64_t firstValue, int64_t firstVisible, int x,
                  int traceWidth, int32_t sweepNumerator, int32_t sweepDenominator, int radius) {
    const int left = std::max(0, x - radius);
    const int right = std::min(traceWidth - 1, x + radius);
    if (left > right || valueCount <= 0) return x;
    // Frames shown in columns left..right, held to the frames there are.
    const auto firstShown = [&](int column) {
        return std::max(firstValue, frameAtPixel(firstVisible, column, sweepNumerator, sweepDenominator));
    };
    // A column shows the frames up to the next column's first one; several columns a frame: one.
    const auto lastShown = [&](int column) {
        const int64_t last = sweepDenominator > 1
                                 ? frameAtPixel(firstVisible, column, sweepNumerator, sweepDenominator)
                                 : frameAtPixel(firstVisible, column + 1, sweepNumerator, sweepDenominator) - 1;
        return std::min(firstValue + valueCount - 1, last);
    };
    const int64_t from = firstShown(left);
    const int64_t to = lastShown(right);
    if (from > to) return x;
    const int16_t* begin = values + (from - firstValue);
    const int16_t* end = values + (to - firstValue) + 1;
    std::vector<int16_t> sorted(begin, end);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const int middle = sorted[sorted.size() / 2];
    const auto [low, high] = std::minmax_element(begin, end);
    if (*low == *high) return x;  // nothing to snap to
    const int target = (*high - middle >= middle - *low) ? *high : *low;
    // The noise of the lead around x: stretches as long as the window, SnapContext either side.
    const int64_t length = to - from + 1;
    const int64_t contextFrom = std::max(firstValue, from - SnapContext * length);
    const int64_t contextTo = std::min(firstValue + valueCount - 1, to + SnapContext * length);
    const double noise = robustNoise(values + (contextFrom - firstValue), contextTo - contextFrom + 1, length);
    if (std::abs(target - middle) <= SnapNoiseFactor * noise) return x;  // the noise's own peaks
    int best = x;
    int64_t bestDistance = INT64_MAX;
    int64_t bestFrame = -1;
    for (const int16_t* p = begin; p != end; ++p) {
        if (*p != target) continue;
        const int64_t frame = from + (p - begin);
        const int column = static_cast<int>(
            std::clamp<int64_t>(pixelOfFrame(frame, firstVisible, sweepNumerator, sweepDenominator), left, right));
        const int64_t distance = std::llabs(int64_t{column} - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = column;
            bestFrame = frame;
        }
    }
    // An extreme at the window's edge whose lead goes on as far or farther just beyond it is a
    // slope on its way to a peak out of reach, not a peak.
    const bool up = target == *high;
    const auto goesOn = [&](int64_t beyond) {
        if (beyond < firstValue || beyond >= firstValue + valueCount) return false;
        const int v = values[beyond - firstValue];
        return up ? v >= target : v <= target;
    };
    if ((bestFrame == from && goesOn(from - 1)) || (bestFrame == to && goesOn(to + 1))) return x;
    return best;
}

int slotAtHeight(int y, const std::vector<int>& rowCentres, double rowHeight) {
    int best = -1;
    double bestDistance = 0;
    for (std::size_t k = 0; k < rowCentres.size(); ++k) {
        const double distance = std::fabs(double(y) - rowCentres[k]);
        if (distance <= rowHeight / 2 && (best < 0 || distance < bestDistance)) {
            best = static_cast<int>(k);
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<int> marchingTicks(int64_t anchor, int64_t interval, int64_t firstVisible, int traceWidth,
                               int32_t sweepNumerator, int32_t sweepDenominator) {
    std::vector<int> ticks;
    if (interval < 1 || traceWidth < 1) return ticks;
    const int64_t lastVisible = frameAtPixel(firstVisible, traceWidth, sweepNumerator, sweepDenominator);
    // The first multiple at or after the first visible frame, whichever side of it the anchor is.
    const int64_t behind = anchor - firstVisible;
    int64_t frame = anchor - (behind >= 0 ? behind / interval : -((-behind + interval - 1) / interval)) * interval;
    for (; frame <= lastVisible; frame += interval) {
        const int64_t column = pixelOfFrame(frame, firstVisible, sweepNumerator, sweepDenominator);
        if (column < 0 || column >= traceWidth) continue;
        if (ticks.empty() || ticks.back() != column) ticks.push_back(static_cast<int>(column));
    }
    return ticks;
}

}  // namespace velundia
