#include "analysis/ActivationDetection.h"

#include <algorithm>
#include <cmath>

namespace velundia::analysis {

namespace {

int64_t framesOf(double ms, double rate) { return std::max<int64_t>(1, std::llround(ms * rate / 1000)); }

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double medianOfNonZero(const std::vector<double>& values, std::size_t stride) {
    std::vector<double> kept;
    kept.reserve(values.size() / stride + 1);
    for (std::size_t k = 0; k < values.size(); k += stride)
        if (values[k] > 0) kept.push_back(values[k]);
    return medianOf(std::move(kept));
}

// Slope over +-k frames, in raw units a frame.
std::vector<double> slopeOf(const std::vector<double>& x, int64_t k) {
    std::vector<double> s(x.size(), 0.0);
    const auto n = static_cast<int64_t>(x.size());
    for (int64_t f = k; f + k < n; ++f)
        s[static_cast<std::size_t>(f)] =
            (x[static_cast<std::size_t>(f + k)] - x[static_cast<std::size_t>(f - k)]) / static_cast<double>(2 * k);
    return s;
}

std::vector<double> boxSum(const std::vector<double>& v, int64_t half) {
    std::vector<double> out(v.size(), 0.0);
    const auto n = static_cast<int64_t>(v.size());
    double sum = 0;
    for (int64_t f = 0; f < std::min(n, half); ++f) sum += v[static_cast<std::size_t>(f)];
    for (int64_t f = 0; f < n; ++f) {
        if (f + half < n) sum += v[static_cast<std::size_t>(f + half)];
        if (f - half - 1 >= 0) sum -= v[static_cast<std::size_t>(f - half - 1)];
        out[static_cast<std::size_t>(f)] = sum;
    }
    return out;
}

}  // namespace

double energyFloor(const std::vector<double>& energy, double timesMedian) {
    return timesMedian * medianOfNonZero(energy, 3);
}

std::vector<std::pair<int64_t, int64_t>> blankingAround(const std::vector<int64_t>& stimulusFrames, int64_t from,
                                                         int64_t to, double rate) {
    const int64_t before = framesOf(1, rate), after = framesOf(14, rate);
    std::vector<std::pair<int64_t, int64_t>> blanks;
    auto it = std::lower_bound(stimulusFrames.begin(), stimulusFrames.end(), from - after);
    for (; it != stimulusFrames.end() && *it - before < to; ++it) blanks.emplace_back(*it - before, *it + after);
    return blanks;
}

void bridgeBlanks(LeadWindow& lead, const std::vector<std::pair<int64_t, int64_t>>& blanks) {
    const auto n = static_cast<int64_t>(lead.values.size());
    for (const auto& [first, last] : blanks) {
        const int64_t a = std::max<int64_t>(0, first - lead.from - 1), b = std::min(n - 1, last - lead.from + 1);
        if (b <= a) continue;
        const double va = lead.values[static_cast<std::size_t>(a)], vb = lead.values[static_cast<std::size_t>(b)];
        for (int64_t f = a + 1; f < b; ++f)
            lead.values[static_cast<std::size_t>(f)] = va + (vb - va) * static_cast<double>(f - a) / static_cast<double>(b - a);
    }
}

void removeHum(LeadWindow& lead, double rate, double mainsHz) {
    const double periodFrames = rate / mainsHz;
    const auto period = static_cast<int64_t>(std::llround(periodFrames));
    if (period < 4 || std::fabs(periodFrames - static_cast<double>(period)) > 1e-9) return;
    const auto n = static_cast<int64_t>(lead.values.size());
    // The hum is read from the values less their mean over the period around each frame: that mean
    // holds no hum, and takes out the slow waves (P, T, the line's drift) whose shapes would
    // otherwise stand in the medians as a hum of their own.
    std::vector<double> sums(static_cast<std::size_t>(n) + 1, 0.0);
    for (int64_t f = 0; f < n; ++f)
        sums[static_cast<std::size_t>(f + 1)] =
            sums[static_cast<std::size_t>(f)] + lead.values[static_cast<std::size_t>(f)];
    const int64_t back = period / 2;
    const auto fast = [&](int64_t f, double& value) {
        if (f - back < 0 || f - back + period > n) return false;
        const double mean =
            (sums[static_cast<std::size_t>(f - back + period)] - sums[static_cast<std::size_t>(f - back)]) /
            static_cast<double>(period);
        value = lead.values[static_cast<std::size_t>(f)] - mean;
        return true;
    };
    // Pieces of half a second, at the same frames of the file whatever window is read, so that a
    // frame's value does not depend on where a block began.
    const int64_t chunk = period * std::max<int64_t>(8, static_cast<int64_t>(mainsHz) / 2);
    std::vector<double> phase, templ(static_cast<std::size_t>(period));
    double lastMean = 0;
    const int64_t firstPiece = lead.from / chunk * chunk;
    for (int64_t pieceFrom = firstPiece; pieceFrom < lead.from + n; pieceFrom += chunk) {
        const int64_t start = std::max<int64_t>(0, pieceFrom - lead.from), end = std::min(n, pieceFrom + chunk - lead.from);
        const int64_t cycles = (end - start) / period;
        if (cycles < 4) {
            // A piece cut short by the file's end keeps the hum of the piece before, in phase.
            if (pieceFrom > firstPiece && start > 0)
                for (int64_t f = start; f < end; ++f)
                    lead.values[static_cast<std::size_t>(f)] -= templ[static_cast<std::size_t>((f - start) % period)] - lastMean;
            continue;
        }
        double mean = 0;
        for (int64_t p = 0; p < period; ++p) {
            phase.clear();
            for (int64_t k = 0; k < cycles; ++k)
                if (double value = 0; fast(start + k * period + p, value)) phase.push_back(value);
            templ[static_cast<std::size_t>(p)] = medianOf(phase);
            mean += templ[static_cast<std::size_t>(p)];
        }
        mean /= static_cast<double>(period);
        lastMean = mean;
        for (int64_t f = start; f < end; ++f)
            lead.values[static_cast<std::size_t>(f)] -= templ[static_cast<std::size_t>((f - start) % period)] - mean;
    }
}

std::vector<double> bipolarEnergy(const LeadWindow& lead, double rate,
                                  const std::vector<std::pair<int64_t, int64_t>>& blanks) {
    const int64_t k = framesOf(1, rate);
    std::vector<double> slope = slopeOf(lead.values, k);
    const auto n = static_cast<int64_t>(slope.size());
    for (double& s : slope) s *= s;
    for (const auto& [first, last] : blanks)
        for (int64_t f = std::max<int64_t>(0, first - lead.from - k); f <= std::min(n - 1, last - lead.from + k); ++f)
            slope[static_cast<std::size_t>(f)] = 0;
    std::vector<double> energy = boxSum(slope, k);
    for (const auto& [first, last] : blanks)
        for (int64_t f = std::max<int64_t>(0, first - lead.from); f <= std::min(n - 1, last - lead.from); ++f)
            energy[static_cast<std::size_t>(f)] = 0;
    return energy;
}

std::vector<Activation> energyPeaks(const std::vector<double>& energy, int64_t from, int64_t coreFrom, int64_t coreTo,
                                    double rate, double radiusMs, double floor) {
    const int64_t radius = framesOf(radiusMs, rate);
    const auto n = static_cast<int64_t>(energy.size());
    std::vector<Activation> peaks;
    for (int64_t f = std::max<int64_t>(0, coreFrom - from); f < std::min(n, coreTo - from); ++f) {
        const double e = energy[static_cast<std::size_t>(f)];
        if (e <= floor || e <= 0) continue;
        // Samples are whole raw units, so equal energies are common: the first of equal values counts.
        if ((f > 0 && energy[static_cast<std::size_t>(f - 1)] >= e) || (f + 1 < n && energy[static_cast<std::size_t>(f + 1)] > e))
            continue;
        bool largest = true;
        for (int64_t g = std::max<int64_t>(0, f - radius); g <= std::min(n - 1, f + radius) && largest; ++g) {
            const double other = energy[static_cast<std::size_t>(g)];
            largest = other < e || (other == e && g >= f);
        }
        if (!largest) continue;
        double offset = 0;
        if (f > 0 && f + 1 < n) {
            const double before = energy[static_cast<std::size_t>(f - 1)], after = energy[static_cast<std::size_t>(f + 1)];
            const double curve = before - 2 * e + after;
            if (curve < 0) offset = std::clamp(0.5 * (before - after) / curve, -0.5, 0.5);
        }
        peaks.push_back({from + f, e, static_cast<double>(from + f) + offset});
    }
    return peaks;
}

std::vector<double> qrsOnsets(const LeadWindow& lead, int64_t coreFrom, int64_t coreTo, double rate,
                              const std::vector<std::pair<int64_t, int64_t>>& blanks) {
    const int64_t k = framesOf(2, rate);
    const std::vector<double> slope = slopeOf(lead.values, k);
    std::vector<double> squared(slope.size());
    for (std::size_t f = 0; f < slope.size(); ++f) squared[f] = slope[f] * slope[f];
    const std::vector<double> energy = boxSum(squared, framesOf(5, rate));
    // The complexes: the steepest stretches, far above the line's noise and the P and T waves.
    std::vector<double> sorted;
    for (std::size_t f = 0; f < energy.size(); f += 2) sorted.push_back(energy[f]);
    double high = 0;
    if (!sorted.empty()) {
        auto at = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 995 / 1000);
        std::nth_element(sorted.begin(), at, sorted.end());
        high = *at;
    }
    const double floor = std::max(30 * medianOfNonZero(energy, 3), 0.2 * high);
    const std::vector<Activation> peaks = energyPeaks(energy, lead.from, coreFrom, coreTo, rate, 150, floor);
    const auto n = static_cast<int64_t>(slope.size());
    std::vector<double> onsets;
    for (const Activation& peak : peaks) {
        const int64_t p = peak.frame - lead.from;
        // Only complexes whole in the window: one cut by the recording's ends has no onset to read.
        const int64_t from = p - framesOf(80, rate), to = p + framesOf(20, rate);
        if (from - framesOf(40, rate) < k || to + framesOf(6, rate) >= n - k) continue;
        double steepest = 0;
        for (int64_t f = from; f <= to; ++f) steepest = std::max(steepest, std::fabs(slope[static_cast<std::size_t>(f)]));
        int64_t first = from;
        while (first < to && std::fabs(slope[static_cast<std::size_t>(first)]) < 0.4 * steepest) ++first;
        // The line through the first 6 ms of that slope (least squares, so that the noise of one
        // frame's slope does not steer it) meets the line before the complex at the onset.
        const int64_t fitTo = std::min(n - 1, first + framesOf(6, rate));
        double sf = 0, sx = 0, sff = 0, sfx = 0;
        const auto count = static_cast<double>(fitTo - first + 1);
        for (int64_t f = first; f <= fitTo; ++f) {
            const double x = lead.values[static_cast<std::size_t>(f)], t = static_cast<double>(f - first);
            sf += t;
            sx += x;
            sff += t * t;
            sfx += t * x;
        }
        const double slopeFit = (count * sfx - sf * sx) / (count * sff - sf * sf);
        const double at = (sx - slopeFit * sf) / count;  // the line's value at `first`
        int64_t lineFrom = std::max<int64_t>(0, first - framesOf(40, rate)), lineTo = first - framesOf(15, rate);
        if (lineTo <= lineFrom || slopeFit == 0) continue;
        // The line before the complex, fitted too, so that a QRS on a T wave's slope meets it. Right
        // after a blank (a paced complex) it is fitted nearer, on the frames either side of the
        // blank up to 2 ms before the slope, leaving out the blanked ones (only a bridge).
        std::vector<std::pair<int64_t, int64_t>> blanked;
        for (const auto& [blankFirst, blankLast] : blanks)
            if (blankLast - lead.from >= lineFrom && blankFirst - lead.from < first)
                blanked.emplace_back(blankFirst - lead.from, blankLast - lead.from);
        if (!blanked.empty()) {
            lineFrom = std::max<int64_t>(0, first - framesOf(25, rate));
            lineTo = first - framesOf(2, rate);
        }
        double bf = 0, bx = 0, bff = 0, bfx = 0, lineCount = 0;
        for (int64_t f = lineFrom; f < lineTo; ++f) {
            if (std::any_of(blanked.begin(), blanked.end(),
                            [f](const auto& b) { return f >= b.first && f <= b.second; }))
                continue;
            const double x = lead.values[static_cast<std::size_t>(f)], t = static_cast<double>(f - first);
            bf += t;
            bx += x;
            bff += t * t;
            bfx += t * x;
            ++lineCount;
        }
        if (lineCount < 3) continue;
        const double lineSlope = (lineCount * bfx - bf * bx) / (lineCount * bff - bf * bf);
        const double lineAt = (bx - lineSlope * bf) / lineCount;  // the line's value at `first`
        if (std::fabs(slopeFit - lineSlope) < 1e-12) continue;
        const double onset = static_cast<double>(first) - (at - lineAt) / (slopeFit - lineSlope);
        const double earliest = static_cast<double>(first - framesOf(30, rate));
        const double m = static_cast<double>(first);
        onsets.push_back(static_cast<double>(lead.from) + std::clamp(onset, earliest, m));
    }
    return onsets;
}

}  // namespace velundia::analysis
