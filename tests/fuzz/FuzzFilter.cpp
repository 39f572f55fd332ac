// libFuzzer target of the display filters: the input's first byte picks a sampling rate, the
// text up to the first zero byte is a filter text (FILTERS as --filter and the dialog take
// it), and the bytes after it are a few channels' samples. An accepted filter text must make a
// filter within the documented range and memory budget, whose shown values over the samples are
// finite and in range whichever stretch is filtered; a refused one must say why on one line.
#include "filter/FilterDesign.h"
#include "filter/FilterRun.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void broken(const std::string& problem) {
    std::fprintf(stderr, "filter rule broken: %s\n", problem.c_str());
    std::abort();
}

constexpr double Rates[] = {1000, 2000, 977, 250, 4000, 20000, 100, 1};
constexpr int Channels = 2;
constexpr std::size_t MostFrames = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace velundia;
    if (size == 0) return 0;
    const double rate = Rates[data[0] % (sizeof Rates / sizeof Rates[0])];
    const uint8_t* text = data + 1;
    const uint8_t* end = data + size;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(text, 0, static_cast<std::size_t>(end - text)));
    const std::string given(reinterpret_cast<const char*>(text), static_cast<std::size_t>((zero ? zero : end) - text));
    LeadFilter filter;
    std::string why;
    if (!parseFilterText(given, rate, filter, why)) {
        if (why.empty() || why.find('\n') != std::string::npos) broken("a refusal must be one line: '" + why + "'");
        return 0;
    }
    if (!filter.active()) return 0;
    for (const double hertz : {filter.highPass, filter.lowPass})
        if (hertz != 0 && !(hertz >= lowestCutoff(false, rate) && hertz < nyquist(rate)))
            broken("a cut-off of " + std::to_string(hertz) + " Hz outside the range was accepted at " +
                   std::to_string(rate));
    if (filter.notch != 0 && !(filter.notch >= lowestCutoff(true, rate) && filter.notch < nyquist(rate)))
        broken("a notch outside the range was accepted");
    FilterDesign design;
    if (!designFilter(filter, rate, design, why)) broken("an accepted filter cannot be made: " + why);
    if (design.margin > MaxFilterMargin) broken("a margin beyond the budget: " + std::to_string(design.margin));
    for (const double v : design.steadyState)
        if (!std::isfinite(v)) broken("a steady state that is not a number");

    // The samples after the text, frame after frame, and a stretch of them from their last bytes.
    const uint8_t* samples = zero ? zero + 1 : end;
    const std::size_t frameBytes = 2 * Channels;
    const int64_t total = static_cast<int64_t>(std::min(MostFrames, static_cast<std::size_t>(end - samples) / frameBytes));
    if (total == 0) return 0;
    std::vector<int16_t> frames(static_cast<std::size_t>(total) * Channels);
    for (std::size_t k = 0; k < frames.size(); ++k)
        frames[k] = static_cast<int16_t>(samples[2 * k] | samples[2 * k + 1] << 8);
    const int64_t from = end[-1] % total;
    const int64_t to = from + 1 + end[-2] % (total - from);
    const std::vector<const FilterDesign*> designs = {&design, end[-3] % 2 ? &design : nullptr};
    const FrameWindow window = filterWindow(designs, from, to, total);
    if (window.first < 0 || window.last > total || window.first > from || window.last < to)
        broken("the window does not hold the stretch");
    std::vector<int16_t> out(static_cast<std::size_t>(to - from) * Channels);
    filterFrames(designs, frames.data() + window.first * Channels, Channels, window, total, from, to, out.data());
    if (!designs[1])
        for (int64_t f = from; f < to; ++f)
            if (out[static_cast<std::size_t>((f - from) * Channels + 1)] != frames[static_cast<std::size_t>(f * Channels + 1)])
                broken("an unfiltered channel changed");
    return 0;
}
