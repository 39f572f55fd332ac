#include "filter/FilterCheckpoints.h"

#include "filter/FilterRun.h"
#include "filter/kernel/SectionKernel.h"

#include <algorithm>

namespace velundia {

namespace {

using kernel::Lanes;

// The sections as one linear system with 2 x sections states (z0, z1 of each section in turn):
// one frame of input u through every section.
void cascadeStep(const std::vector<Biquad>& sections, double* z, double u) {
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const Biquad& q = sections[s];
        double& z0 = z[2 * s];
        double& z1 = z[2 * s + 1];
        const double y = q.b0 * u + z0;
        z0 = q.b1 * u - q.a1 * y + z1;
        z1 = q.b2 * u - q.a2 * y;
        u = y;
    }
}

// The state a unit frame leaves from a zero state, and after each of length - 1 frames of zero
// more: row m (2 x sections values) is what an input followed by m more frames adds to the state
// the run ends in, per unit of input.
std::vector<double> stateImpulse(const std::vector<Biquad>& sections, int64_t length) {
    const std::size_t size = 2 * sections.size();
    std::vector<double> rows(static_cast<std::size_t>(length) * size);
    std::vector<double> z(size, 0.0);
    for (int64_t m = 0; m < length; ++m) {
        cascadeStep(sections, z.data(), m == 0 ? 1.0 : 0.0);
        std::copy(z.begin(), z.end(), rows.begin() + static_cast<std::ptrdiff_t>(m * static_cast<int64_t>(size)));
    }
    return rows;
}

// What length frames of zero input make of a state: column j is where state j alone (1 there, 0
// elsewhere) ends. Stored row-major, size x size.
std::vector<double> transition(const std::vector<Biquad>& sections, int64_t length) {
    const std::size_t size = 2 * sections.size();
    std::vector<double> matrix(size * size);
    std::vector<double> z(size);
    for (std::size_t j = 0; j < size; ++j) {
        std::fill(z.begin(), z.end(), 0.0);
        z[j] = 1.0;
        for (int64_t m = 0; m < length; ++m) cascadeStep(sections, z.data(), 0.0);
        for (std::size_t i = 0; i < size; ++i) matrix[i * size + j] = z[i];
    }
    return matrix;
}

// Up to eight channels with one filter, run together through the pass.
struct PassTask : LaneGroup {
    explicit PassTask(const LaneGroup& group) : LaneGroup(group) {}
    std::vector<kernel::Section> sections;
    std::vector<double> state;    // 2 x sections x Lanes
    std::vector<double> weights;  // stateImpulse rows for a spacing (zero-phase)
    std::vector<double> tail;     // the last padding + 1 input frames, Lanes each, oldest first
};

}  // namespace

int64_t FilterCheckpoints::spacingFor(int64_t total) {
    return std::max(MinSpacing, (total + MaxCheckpoints - 1) / MaxCheckpoints);
}

std::size_t FilterCheckpoints::index(int64_t frame) const {
    return static_cast<std::size_t>(frame >= total_ ? (total_ + spacing_ - 1) / spacing_ : frame / spacing_);
}

int64_t FilterCheckpoints::checkpointBefore(int64_t frame) const {
    return std::clamp<int64_t>(frame, 0, total_) / spacing_ * spacing_;
}

int64_t FilterCheckpoints::checkpointAfter(int64_t frame) const {
    const int64_t up = (std::clamp<int64_t>(frame, 0, total_) + spacing_ - 1) / spacing_ * spacing_;
    return std::min(up, total_);
}

bool FilterCheckpoints::covers(int channel, const FilterDesign& design) const {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return false;
    const Channel& c = channels_[static_cast<std::size_t>(channel)];
    return !c.design.sections.empty() && c.design.sameAs(design);
}

const double* FilterCheckpoints::forwardAt(int channel, int64_t frame) const {
    const Channel& c = channels_[static_cast<std::size_t>(channel)];
    return c.forward.data() + index(frame) * 2 * c.design.sections.size();
}

const double* FilterCheckpoints::backwardAt(int channel, int64_t frame) const {
    const Channel& c = channels_[static_cast<std::size_t>(channel)];
    return c.backward.data() + index(frame) * 2 * c.design.sections.size();
}

std::shared_ptr<const FilterCheckpoints> FilterCheckpoints::make(const std::vector<const FilterDesign*>& designs,
                                                                 FrameSource& file,
                                                                 const std::function<bool(int64_t, int64_t)>& keepGoing,
                                                                 std::string& error) {
    const int channels = file.channelCount();
    const int64_t total = file.frameCount();
    if (channels <= 0 || total < MinSpacing) return nullptr;
    auto made = std::make_shared<FilterCheckpoints>();
    made->total_ = total;
    made->spacing_ = spacingFor(total);
    const int64_t spacing = made->spacing_;
    const int64_t blocks = (total + spacing - 1) / spacing;
    const int64_t lastLength = total - (blocks - 1) * spacing;
    made->channels_.resize(static_cast<std::size_t>(channels));

    std::vector<PassTask> tasks;
    for (const LaneGroup& group : laneGroups(designs, channels)) {
        if (group.design->sections.size() > static_cast<std::size_t>(kernel::MaxSections)) continue;
        tasks.emplace_back(group);
        for (int l = 0; l < group.count; ++l) {
            Channel& kept = made->channels_[static_cast<std::size_t>(group.channel[l])];
            kept.design = *group.design;
            const std::size_t size = 2 * group.design->sections.size();
            kept.forward.assign(static_cast<std::size_t>(blocks + 1) * size, 0.0);
            if (group.design->mode == FilterMode::ZeroPhase)
                kept.backward.assign(static_cast<std::size_t>(blocks + 1) * size, 0.0);
        }
    }
    if (tasks.empty()) return nullptr;

    const kernel::RunSections run = kernel::bestRunSections();
    for (PassTask& t : tasks) {
        const FilterDesign& d = *t.design;
        t.sections.resize(kernel::MaxSections);
        t.sections.resize(static_cast<std::size_t>(kernel::sectionsOf(d, t.sections.data())));
        t.state.assign(2 * d.sections.size() * Lanes, 0.0);
        // In the backward run over a spacing, frame i is followed by the i frames before it.
        if (d.mode == FilterMode::ZeroPhase) t.weights = stateImpulse(d.sections, spacing);
    }

    std::vector<int16_t> frames;
    std::vector<double> work;
    std::vector<double> sums;
    for (int64_t b = 0; b < blocks; ++b) {
        if (keepGoing && !keepGoing(b * spacing, total)) return nullptr;
        const int64_t first = b * spacing;
        const int64_t n = std::min(spacing, total - first);
        if (!file.read(first, first + n, frames, error)) return nullptr;
        work.resize(static_cast<std::size_t>(n * Lanes));
        for (PassTask& t : tasks) {
            const FilterDesign& d = *t.design;
            const std::size_t size = 2 * d.sections.size();
            const bool zeroPhase = d.mode == FilterMode::ZeroPhase;
            kernel::gatherLanes(frames.data(), channels, t.channel, t.count, n, work.data());
            const int64_t keep = d.padding + 1;
            if (zeroPhase && first + n > total - 2 * keep) {
                // The last padding + 1 input frames, for the odd reflection past the file's end.
                std::vector<double> joined = t.tail;
                joined.insert(joined.end(), work.end() - static_cast<std::ptrdiff_t>(std::min(n, keep) * Lanes),
                              work.end());
                const int64_t have = static_cast<int64_t>(joined.size()) / Lanes;
                t.tail.assign(joined.begin() + static_cast<std::ptrdiff_t>(std::max<int64_t>(0, have - keep) * Lanes),
                              joined.end());
            }
            if (b == 0 && zeroPhase) {
                // The whole channel's forward pass starts on the odd reflection before frame 0.
                const int64_t pad = d.padding;
                std::vector<double> before(static_cast<std::size_t>(pad * Lanes));
                kernel::reflectBefore(work.data(), pad, before.data());
                kernel::steadyStart(d, before.data(), 1.0, t.state.data());
                run(t.sections.data(), static_cast<int>(t.sections.size()), t.state.data(), before.data(), pad, false,
                    nullptr, nullptr);
            }
            for (int l = 0; l < t.count; ++l) {
                Channel& c = made->channels_[static_cast<std::size_t>(t.channel[l])];
                for (std::size_t k = 0; k < size; ++k)
                    c.forward[static_cast<std::size_t>(b) * size + k] =
                        t.state[k * Lanes + static_cast<std::size_t>(l)];
            }
            if (!zeroPhase) {
                run(t.sections.data(), static_cast<int>(t.sections.size()), t.state.data(), work.data(), n, false,
                    nullptr, nullptr);
                continue;
            }
            sums.assign(size * Lanes, 0.0);
            run(t.sections.data(), static_cast<int>(t.sections.size()), t.state.data(), work.data(), n, false,
                t.weights.data(), sums.data());
            for (int l = 0; l < t.count; ++l) {
                Channel& c = made->channels_[static_cast<std::size_t>(t.channel[l])];
                for (std::size_t k = 0; k < size; ++k)
                    c.backward[static_cast<std::size_t>(b) * size + k] = sums[k * Lanes + static_cast<std::size_t>(l)];
            }
        }
    }
    if (keepGoing && !keepGoing(total, total)) return nullptr;

    for (PassTask& t : tasks) {
        const FilterDesign& d = *t.design;
        const std::size_t size = 2 * d.sections.size();
        for (int l = 0; l < t.count; ++l) {
            Channel& c = made->channels_[static_cast<std::size_t>(t.channel[l])];
            for (std::size_t k = 0; k < size; ++k)
                c.forward[static_cast<std::size_t>(blocks) * size + k] =
                    t.state[k * Lanes + static_cast<std::size_t>(l)];
        }
        if (d.mode != FilterMode::ZeroPhase) continue;

        // Past the end: the odd reflection run forward, then the backward pass's start there and
        // its run back to the file's last frame, as for the whole channel.
        const int64_t pad = d.padding;
        std::vector<double> after(static_cast<std::size_t>(pad * Lanes));
        kernel::reflectAfter(t.tail.data() + pad * Lanes, pad, after.data());  // from the tail's last frame
        run(t.sections.data(), static_cast<int>(t.sections.size()), t.state.data(), after.data(), pad, false, nullptr,
            nullptr);
        kernel::steadyStart(d, after.data() + (pad - 1) * Lanes, 1.0, t.state.data());
        run(t.sections.data(), static_cast<int>(t.sections.size()), t.state.data(), after.data(), pad, true, nullptr,
            nullptr);

        // From the end back: each checkpoint's state is the next one's carried across its spacing
        // plus what the spacing's frames add (gathered above into the backward slots).
        const std::vector<double> across = transition(d.sections, spacing);
        const std::vector<double> acrossLast = lastLength == spacing ? across : transition(d.sections, lastLength);
        for (int l = 0; l < t.count; ++l) {
            Channel& c = made->channels_[static_cast<std::size_t>(t.channel[l])];
            double* states = c.backward.data();
            for (std::size_t k = 0; k < size; ++k)
                states[static_cast<std::size_t>(blocks) * size + k] = t.state[k * Lanes + static_cast<std::size_t>(l)];
            for (int64_t b = blocks - 1; b >= 0; --b) {
                const std::vector<double>& m = b == blocks - 1 ? acrossLast : across;
                const double* next = states + static_cast<std::size_t>(b + 1) * size;
                double* here = states + static_cast<std::size_t>(b) * size;
                for (std::size_t i = 0; i < size; ++i) {
                    double carried = 0;
                    for (std::size_t j = 0; j < size; ++j) carried += m[i * size + j] * next[j];
                    here[i] += carried;
                }
            }
        }
    }
    return made;
}

}  // namespace velundia
