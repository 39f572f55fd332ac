#include "filter/DisplayFilters.h"

#include "filter/FilterRun.h"
#include "recording/ExportFileFrames.h"

#include <algorithm>
#include <memory>

namespace velundia {

namespace {

int16_t* rowOf(std::vector<int16_t>& rows, int channel) {
    return rows.data() + static_cast<std::size_t>(channel) * MaxSamples;
}

}  // namespace

DisplayFilters::DisplayFilters() = default;

bool DisplayFilters::anyOn() const {
    return std::any_of(settings_.begin(), settings_.end(), [](const LeadFilter& f) { return f.active(); });
}

bool DisplayFilters::setFilter(int fileChannel, const LeadFilter& filter, double rate, std::string& why) {
    if (fileChannel < 0 || fileChannel >= MaxChannels) {
        why = "there is no channel " + std::to_string(fileChannel + 1);
        return false;
    }
    if (filter.active()) {
        FilterDesign design;
        if (!designFilter(filter, rate, design, why)) return false;
    }
    settings_[static_cast<std::size_t>(fileChannel)] = filter;
    return true;
}

void DisplayFilters::reset() {
    checkpointPass_.stop();
    settings_.fill(LeadFilter{});
    kept_.fill(Kept{});
    recorded_.clear();
    recorded_.shrink_to_fit();
    filtered_.clear();
    filtered_.shrink_to_fit();
    recordedValid_ = false;
    storeFiltered_ = false;
}

void DisplayFilters::samplesLoaded() {
    recordedValid_ = false;
    storeFiltered_ = false;
}

bool DisplayFilters::applyFromFile(Recording& recording, const std::string& path, const FileIdentity& opened,
                                   double rate, std::string& error) {
    if (!anyOn() && !storeFiltered_) return true;
    const std::unique_ptr<ExportFileFrames> file = ExportFileFrames::open(path, recording.header, error, opened);
    if (!file) {
        for (LeadFilter& f : settings_) f = LeadFilter{};
        if (storeFiltered_) writeStore(recording);
        return false;
    }
    if (!apply(recording, *file, rate, error)) return false;
    requestCheckpoints(recording, path, opened, rate);
    return true;
}

void DisplayFilters::requestCheckpoints(const Recording& recording, const std::string& path,
                                        const FileIdentity& opened, double rate) {
    if (!anyOn() || recording.totalSamples < 4 * int64_t{MaxSamples}) return;
    const std::vector<FilterDesign> wanted = designs(MaxChannels, rate);
    const bool spared = std::any_of(wanted.begin(), wanted.end(), [](const FilterDesign& d) {
        return !d.sections.empty() && d.margin > FilterCheckpoints::MinSpacing;
    });
    if (!spared) return;
    const ExportHeader header = recording.header;
    checkpointPass_.request(wanted, [path, header, opened](std::string& error) -> std::unique_ptr<FrameSource> {
        return ExportFileFrames::open(path, header, error, opened);
    });
}

bool DisplayFilters::checkpointsReady(double rate) const {
    const std::shared_ptr<const FilterCheckpoints> made = checkpointPass_.ready();
    if (!made) return false;
    for (int c = 0; c < MaxChannels; ++c) {
        const LeadFilter& want = settings_[static_cast<std::size_t>(c)];
        if (!want.active()) continue;
        FilterDesign design;
        std::string why;
        if (!designFilter(want, rate, design, why) || !made->covers(c, design)) return false;
    }
    return true;
}

std::vector<std::string> DisplayFilters::marks(const Recording& recording) const {
    std::vector<std::string> made;
    if (!anyOn()) return made;
    for (int c = 0; c < std::clamp(recording.channelCount, 0, MaxChannels); ++c) {
        const int32_t f = recording.fileChannel[static_cast<std::size_t>(c)];
        made.push_back(f >= 0 && f < MaxChannels ? shortFilterText(settings_[static_cast<std::size_t>(f)]) : "");
    }
    return made;
}

std::vector<FilterDesign> DisplayFilters::designs(int channels, double rate) const {
    std::vector<FilterDesign> made(static_cast<std::size_t>(std::clamp(channels, 0, MaxChannels)));
    for (std::size_t c = 0; c < made.size(); ++c) {
        std::string why;
        if (settings_[c].active()) designFilter(settings_[c], rate, made[c], why);
    }
    return made;
}

bool DisplayFilters::apply(Recording& recording, FrameSource& file, double rate, std::string& error) {
    const bool on = anyOn();
    if (!on && !storeFiltered_) return true;
    const int channels = std::clamp(recording.channelCount, 0, MaxChannels);
    const int32_t start = recording.sectionStart;
    const int32_t loaded = std::clamp(recording.loadedSamples, 0, MaxSamples);
    auto fileChannelOf = [&](int c) { return recording.fileChannel[static_cast<std::size_t>(c)]; };

    if (!recordedValid_) {
        // Only ever reached while the store holds recorded values (after a load, or before any
        // filter was switched on).
        recorded_.resize(static_cast<std::size_t>(MaxChannels) * MaxSamples);  // rows of the store's channels follow
        for (int c = 0; c < channels; ++c) {
            const int32_t f = fileChannelOf(c);
            if (f >= 0 && f < MaxChannels) std::copy_n(recording.sampleMatrix.row(c), MaxSamples, rowOf(recorded_, f));
        }
        recordedValid_ = true;
        recordedStart_ = start;
        recordedLoaded_ = loaded;
    }

    // Filter, in one pass over the file, every channel whose kept section is not what is asked.
    std::vector<FilterDesign> made(static_cast<std::size_t>(std::max(file.channelCount(), 0)));
    std::vector<const FilterDesign*> needed(made.size(), nullptr);
    bool anyNeeded = false;
    for (std::size_t f = 0; f < made.size() && f < MaxChannels; ++f) {
        const LeadFilter& want = settings_[f];
        const Kept& k = kept_[f];
        if (!want.active() || (k.filter == want && k.rate == rate && k.start == start && k.loaded == loaded)) continue;
        std::string why;
        if (!designFilter(want, rate, made[f], why)) {
            settings_[f] = LeadFilter{};  // the rate changed under it: it cannot be shown
            continue;
        }
        needed[f] = &made[f];
        anyNeeded = true;
    }
    bool ok = true;
    if (anyNeeded) {
        if (filtered_.empty()) filtered_.assign(static_cast<std::size_t>(MaxChannels) * MaxSamples, 0);
        const int64_t total = file.frameCount();
        const int64_t from = std::min<int64_t>(start, total);
        const int64_t to = std::min<int64_t>(int64_t{start} + loaded, total);
        const std::shared_ptr<const FilterCheckpoints> checkpoints = checkpointPass_.ready();
        const FrameWindow window = filterWindow(needed, from, to, total, checkpoints.get());
        std::vector<int16_t> frames;
        if (file.read(window.first, window.last, frames, error)) {
            std::vector<int16_t*> rows(needed.size(), nullptr);
            for (std::size_t f = 0; f < needed.size(); ++f) {
                if (!needed[f]) continue;
                rows[f] = rowOf(filtered_, static_cast<int>(f));
                std::fill(rows[f] + (to - from), rows[f] + MaxSamples, int16_t{0});
                kept_[f] = Kept{settings_[f], rate, start, loaded};
            }
            filterRows(needed, frames.data(), file.channelCount(), window, total, from, to, rows, checkpoints.get());
        } else {
            ok = false;
            for (std::size_t f = 0; f < needed.size(); ++f)
                if (needed[f]) settings_[f] = LeadFilter{};
        }
    }

    writeStore(recording);
    return ok;
}

void DisplayFilters::writeStore(Recording& recording) {
    bool anyFiltered = false;
    for (int c = 0; c < std::clamp(recording.channelCount, 0, MaxChannels); ++c) {
        const int32_t f = recording.fileChannel[static_cast<std::size_t>(c)];
        if (f < 0 || f >= MaxChannels) continue;
        const bool filtered = settings_[static_cast<std::size_t>(f)].active();
        anyFiltered = anyFiltered || filtered;
        std::copy_n(filtered ? rowOf(filtered_, f) : rowOf(recorded_, f), MaxSamples, recording.sampleMatrix.row(c));
    }
    storeFiltered_ = anyFiltered;
}

}  // namespace velundia
