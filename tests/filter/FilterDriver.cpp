// Filters a raw channel file the way the program shows and exports it, for the comparison
// with scipy (filter_against_scipy.py). The input is frames of little-endian int16, channels
// values each; the output the same layout, made a stretch at a time:
//   filter-driver RATE CHANNELS IN OUT MODE STRETCH FILTERS...
// MODE "sections": each stretch read on its own with its margins (as a section is loaded);
// MODE "stream": stretches through the block cache (as an export writes). FILTERS is "c=filters"
// with c counted from 1; channels without one stay as recorded. MODE "edge" reads and writes
// nothing: it prints each filter's zero-phase edge (zeroPhaseEdgeFrames), one line a filter.
#include "filter/FilteredFrames.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class MemoryFrames final : public velundia::FrameSource {
public:
    MemoryFrames(std::vector<int16_t> frames, int channels) : frames_(std::move(frames)), channels_(channels) {}
    int channelCount() const override { return channels_; }
    int64_t frameCount() const override { return static_cast<int64_t>(frames_.size()) / channels_; }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string&) override {
        frames.assign(frames_.begin() + from * channels_, frames_.begin() + to * channels_);
        return true;
    }

private:
    std::vector<int16_t> frames_;
    int channels_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::cerr << "usage: filter-driver RATE CHANNELS IN OUT sections|stream STRETCH [c=FILTERS...]\n";
        return 2;
    }
    const double rate = std::atof(argv[1]);
    const int channels = std::atoi(argv[2]);
    std::ifstream in(argv[3], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> raw(bytes.size() / 2);
    for (std::size_t k = 0; k < raw.size(); ++k)
        raw[k] = static_cast<int16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                      (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
    MemoryFrames recorded(std::move(raw), channels);
    const std::string mode = argv[5];
    const int64_t stretch = std::atoll(argv[6]);

    std::vector<velundia::FilterDesign> designs(static_cast<std::size_t>(channels));
    for (int a = 7; a < argc; ++a) {
        const std::string arg = argv[a];
        const auto eq = arg.find('=');
        const int c = std::atoi(arg.substr(0, eq).c_str()) - 1;
        velundia::LeadFilter filter;
        std::string why;
        if (eq == std::string::npos || c < 0 || c >= channels ||
            !velundia::parseFilterText(arg.substr(eq + 1), rate, filter, why) ||
            !velundia::designFilter(filter, rate, designs[static_cast<std::size_t>(c)], why)) {
            std::cerr << arg << ": " << why << "\n";
            return 2;
        }
    }
    if (mode == "edge") {
        for (const velundia::FilterDesign& d : designs)
            if (!d.sections.empty()) std::cout << velundia::zeroPhaseEdgeFrames(d) << "\n";
        return 0;
    }
    velundia::FilteredFrames shown(recorded, designs);
    std::ofstream out(argv[4], std::ios::binary);
    std::vector<int16_t> frames;
    std::string error;
    for (int64_t from = 0; from < shown.frameCount(); from += stretch) {
        const int64_t to = std::min(from + stretch, shown.frameCount());
        const bool ok = mode == "sections" ? shown.readStretch(from, to, frames, error) : shown.read(from, to, frames, error);
        if (!ok) {
            std::cerr << error << "\n";
            return 1;
        }
        for (int16_t v : frames) {
            const char le[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
            out.write(le, 2);
        }
    }
    return out ? 0 : 1;
}
