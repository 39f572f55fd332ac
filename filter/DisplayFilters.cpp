/*
 * Keeps a display filter per file channel and turns the loaded section of the store into the
 * values that are shown. After samplesLoaded, apply first copies the store's recorded rows into
 * recorded_, indexed by file channel. It then filters, in one read of the file, only the channels
 * whose kept result no longer matches the filter, rate or section. writeStore then copies
 * filtered_ or recorded_ rows back into the store by store channel. applyFromFile opens the file
 * for apply and, for long recordings, asks checkpointPass_ to build checkpoints that later calls
 * filter from.
 */
#include "filter/DisplayFilters.h"

#include "filter/FilterRun.h"
#include "recording/ExportFileFrames.h"

#include <algorithm>
#include <memory>

namespace velundia {

namespace {

// Start of a file channel's row in a MaxChannels x MaxSamples buffer: channel 3 starts at 3 x
// MaxSamples, so the vector must already have that size.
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
    // The design is only a feasibility check and is discarded; a filter that is off is always
    // accepted.
    if (filter.active()) {
        FilterDesign design;
        if (!designFilter(filter, rate, design, why)) return false;
    }
    settings_[static_cast<std::size_t>(fileChannel)] = filter;
    return true;
}

void DisplayFilters::reset() {
    // The pass is stopped before the state it could be read against is cleared.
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
    // The next apply recaptures the recorded rows, and the store no longer shows filtered values.
    recordedValid_ = false;
    storeFiltered_ = false;
}

bool DisplayFilters::applyFromFile(Recording& recording, const std::string& path, const FileIdentity& opened,
                                   double rate, std::string& error) {
    // Nothing to do when every filter is off and the store already shows recorded values.
    if (!anyOn() && !storeFiltered_) return true;
    const std::unique_ptr<ExportFileFrames> file = ExportFileFrames::open(path, recording.header, error, opened);
    if (!file) {
        // Without the file no filtered values can be made, so every filter is switched off and a
        // store still showing filtered rows is rewritten from recorded_.
        for (LeadFilter& f : settings_) f = LeadFilter{};
        if (storeFiltered_) writeStore(recording);
        return false;
    }
    // ready() may be null while no pass has finished; apply then filters from margins.
    if (!apply(recording, *file, rate, error, checkpointPass_.ready().get())) return false;
    requestCheckpoints(recording, path, opened, rate);
    return true;
}

void DisplayFilters::requestCheckpoints(const Recording& recording, const std::string& path, const FileIdentity& opened,
                                        double rate) {
    // Checkpoints are asked for only when enabled, a filter is on, and the recording spans at
    // least four store widths.
    if (!checkpointsBeside_ || !anyOn() || recording.totalSamples < 4 * int64_t{MaxSamples}) return;
    const std::vector<FilterDesign> wanted = designs(MaxChannels, rate);
    const bool spared = std::any_of(wanted.begin(), wanted.end(), [](const FilterDesign& d) {
        return !d.sections.empty() && d.margin > FilterCheckpoints::MinSpacing;
    });
    if (!spared) return;
    const ExportHeader header = recording.header;
    // path, header and identity are copied into the opener so the pass can reopen the file without
    // the recording.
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
        // Any active filter that cannot be made or is not covered by the finished pass means the
        // checkpoints are not ready.
        if (!designFilter(want, rate, design, why) || !made->covers(c, design)) return false;
    }
    return true;
}

std::vector<std::string> DisplayFilters::marks(const Recording& recording) const {
    std::vector<std::string> made;
    if (!anyOn()) return made;
    for (int c = 0; c < std::clamp(recording.channelCount, 0, MaxChannels); ++c) {
        const int32_t f = recording.fileChannel[static_cast<std::size_t>(c)];
        // A store channel mapped outside the file channels gets an empty mark.
        made.push_back(f >= 0 && f < MaxChannels ? shortFilterText(settings_[static_cast<std::size_t>(f)]) : "");
    }
    return made;
}

std::vector<FilterDesign> DisplayFilters::designs(int channels, double rate) const {
    std::vector<FilterDesign> made(static_cast<std::size_t>(std::clamp(channels, 0, MaxChannels)));
    for (std::size_t c = 0; c < made.size(); ++c) {
        std::string why;
        // designFilter's result is ignored, so entries for off or failed filters are left as
        // constructed.
        if (settings_[c].active()) designFilter(settings_[c], rate, made[c], why);
    }
    return made;
}

bool DisplayFilters::apply(Recording& recording, FrameSource& file, double rate, std::string& error,
                           const FilterCheckpoints* checkpoints) {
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
            // Store row c holds file channel f's recorded values.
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
        // A channel whose kept row matches its filter, rate, start and loaded count keeps its
        // filtered_ row as it is.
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
        // Allocated and zeroed on the first filtering only.
        if (filtered_.empty()) filtered_.assign(static_cast<std::size_t>(MaxChannels) * MaxSamples, 0);
        const int64_t total = file.frameCount();
        // The section is clipped to the file: start 1000, loaded 5000, total 4000 gives from 1000
        // and to 4000.
        const int64_t from = std::min<int64_t>(start, total);
        const int64_t to = std::min<int64_t>(int64_t{start} + loaded, total);
        const Stretch part = stretchToFilter(needed, rate, from, to, total, checkpoints);
        // Whether these rows come from checkpoints is stored in kept_, so a later page can reuse
        // their overlap.
        const bool exact = filteredFromCheckpoints(needed, part.from, part.to, total, checkpoints);
        const FrameWindow window = filterWindow(needed, part.from, part.to, total, checkpoints);
        std::vector<int16_t> frames;
        if (file.read(window.first, window.last, frames, error)) {
            std::vector<int16_t*> rows(needed.size(), nullptr);
            for (std::size_t f = 0; f < needed.size(); ++f) {
                if (!needed[f]) continue;
                int16_t* row = rowOf(filtered_, static_cast<int>(f));
                // Must run before kept_[f] is replaced, because keepOverlap reads the old kept
                // start.
                keepOverlap(row, kept_[f], from, to, part);
                // Values past the section's end are zero.
                std::fill(row + (to - from), row + MaxSamples, int16_t{0});
                // filterRows writes from where part.from falls in the row, leaving the kept
                // overlap in place.
                rows[f] = row + (part.from - from);
                kept_[f] = Kept{settings_[f], rate, start, loaded, exact};
            }
            filterRows(needed, frames.data(), file.channelCount(), window, total, part.from, part.to, rows,
                       checkpoints);
        } else {
            ok = false;
            // On a failed read the channels that needed filtering are switched off and shown as
            // recorded.
            for (std::size_t f = 0; f < needed.size(); ++f)
                if (needed[f]) settings_[f] = LeadFilter{};
        }
    }

    // Runs on failure too, so channels that were switched off show recorded values.
    writeStore(recording);
    return ok;
}

DisplayFilters::Stretch DisplayFilters::stretchToFilter(const std::vector<const FilterDesign*>& needed, double rate,
                                                        int64_t from, int64_t to, int64_t total,
                                                        const FilterCheckpoints* checkpoints) const {
    // Every channel to filter must have kept the same section, from the checkpoints, with the
    // filter it has now.
    const Kept* same = nullptr;
    for (std::size_t f = 0; f < needed.size(); ++f) {
        if (!needed[f]) continue;
        const Kept& k = kept_[f];
        // Any channel not kept exactly, from checkpoints, with its current filter and rate forces
        // the whole section.
        if (k.filter != settings_[f] || k.rate != rate || k.loaded <= 0 || !k.fromCheckpoints) return {from, to};
        // All channels to filter must share one kept section, since they are filtered over one
        // stretch.
        if (same && (k.start != same->start || k.loaded != same->loaded)) return {from, to};
        same = &k;
    }
    if (!same) return {from, to};
    const int64_t keptFrom = same->start, keptTo = int64_t{same->start} + same->loaded;
    Stretch part{from, to};
    // Kept [0,5000) and asked [3000,8000) give part [5000,8000); the 2000 overlapping frames are
    // reused.
    if (keptFrom < from && keptTo > from && keptTo < to) part = {keptTo, to};       // paged on
    // Kept [3000,8000) and asked [0,5000) give part [0,3000).
    if (keptFrom > from && keptFrom < to && keptTo >= to) part = {from, keptFrom};  // paged back
    // The overlap is reused only if the new part is also filtered from checkpoints; otherwise the
    // whole section is filtered.
    return filteredFromCheckpoints(needed, part.from, part.to, total, checkpoints) ? part : Stretch{from, to};
}

void DisplayFilters::keepOverlap(int16_t* row, const Kept& kept, int64_t from, int64_t to, Stretch part) {
    if (part.from == from && part.to == to) return;
    if (part.from > from) {  // the kept section's end is this one's start: it moves to the front
        // Kept start 0, from 3000, part.from 5000: old row[3000,5000) moves to row[0,2000).
        const int16_t* first = row + (from - kept.start);
        std::copy(first, first + (part.from - from), row);
    } else {  // its start is this one's end: it moves back
        const int16_t* first = row;
        // copy_backward because the overlap moves right within the same row: kept [3000,8000),
        // asked [0,5000) moves row[0,2000) to row[3000,5000).
        std::copy_backward(first, first + (to - part.to), row + (to - from));
    }
}

void DisplayFilters::writeStore(Recording& recording) {
    bool anyFiltered = false;
    // Loops over store channels, looking up each one's file channel.
    for (int c = 0; c < std::clamp(recording.channelCount, 0, MaxChannels); ++c) {
        const int32_t f = recording.fileChannel[static_cast<std::size_t>(c)];
        if (f < 0 || f >= MaxChannels) continue;
        const bool filtered = settings_[static_cast<std::size_t>(f)].active();
        anyFiltered = anyFiltered || filtered;
        std::copy_n(filtered ? rowOf(filtered_, f) : rowOf(recorded_, f), MaxSamples, recording.sampleMatrix.row(c));
    }
    // This flag keeps apply and applyFromFile running after every filter is off, until the store
    // shows recorded values again.
    storeFiltered_ = anyFiltered;
}

}  // namespace velundia
