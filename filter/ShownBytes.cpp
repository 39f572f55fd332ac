/*
 * Presents an export file's bytes with each filtered channel's 16-bit samples replaced by their
 * filtered values. The nested Recorded class decodes the same file's waveform bytes into frames,
 * FilteredFrames filters them, and readAt writes the results over the raw bytes it has just read.
 * The free functions open the file at path and send overview work through a ShownBytes only when
 * the channel has a filter. shownOverviewLeadOf filters a lead already held in memory through
 * KeptLead.
 */
#include "filter/ShownBytes.h"

#include "recording/RecordingBytes.h"

#include <algorithm>

namespace velundia {

// The file's frames as recorded, read from the same bytes (missing ones as 0, as an open reads them).
class ShownBytes::Recorded final : public FrameSource {
public:
    Recorded(ByteSource& file, const SectionLayout& layout) : file_(file), layout_(layout) {}
    int channelCount() const override { return layout_.channelCount; }
    int64_t frameCount() const override { return layout_.totalSamples; }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) override {
        const int64_t frameBytes = layout_.frameBytes();
        const auto size = static_cast<std::size_t>((to - from) * frameBytes);
        // The buffer is zeroed first, so bytes that readAt does not deliver decode as 0.
        bytes_.assign(size, 0);
        file_.readAt(layout_.waveformOffset + from * frameBytes, bytes_.data(), size);
        if (file_.failed()) {
            error = "read error at byte " + std::to_string(file_.failedAt()) + ": " + file_.failureReason();
            return false;
        }
        frames.resize(size / 2);
        for (std::size_t k = 0; k < frames.size(); ++k) {
            // Little-endian two's complement: bytes 0xFE, 0xFF give 0xFFFE = 65534, which becomes
            // -2.
            const int value = bytes_[2 * k] | (bytes_[2 * k + 1] << 8);
            frames[k] = static_cast<int16_t>(value >= 0x8000 ? value - 0x10000 : value);
        }
        return true;
    }

private:
    ByteSource& file_;
    SectionLayout layout_;
    std::vector<unsigned char> bytes_;
};

ShownBytes::ShownBytes(ByteSource& file, const SectionLayout& layout, std::vector<FilterDesign> designs)
    : file_(file), layout_(layout) {
    // filtered_ holds, in rising order, the channels below the layout's count that have sections.
    for (std::size_t c = 0; c < designs.size() && c < static_cast<std::size_t>(layout.channelCount); ++c)
        if (!designs[c].sections.empty()) filtered_.push_back(static_cast<int>(c));
    // recorded_ is made before shown_, which reads through it. Members are destroyed in reverse
    // order, so shown_ goes first.
    recorded_ = std::make_unique<Recorded>(file, layout);
    shown_ = std::make_unique<FilteredFrames>(*recorded_, std::move(designs));
}

ShownBytes::~ShownBytes() = default;

std::size_t ShownBytes::readAt(int64_t offset, unsigned char* out, std::size_t size) {
    const std::size_t got = file_.readAt(offset, out, size);
    if (file_.failed()) {
        fail(file_.failedAt(), file_.failureReason());
        return got;
    }
    const int64_t frameBytes = layout_.frameBytes();
    // With nothing to overlay, the raw bytes stand as read.
    if (filtered_.empty() || frameBytes == 0 || got == 0) return got;
    const int64_t end = offset + static_cast<int64_t>(got);
    // These are the frames that [offset, end) touches, rounded outward. With waveformOffset 100,
    // frameBytes 8, offset 110 and 20 bytes read, first = 10 / 8 = 1 and last = (30 + 7) / 8 = 4,
    // so frames 1 to 3 cover bytes 108 to 131. The max with 0 covers reads that start before the
    // waveform.
    const int64_t first = std::max<int64_t>(0, (offset - layout_.waveformOffset) / frameBytes);
    const int64_t last =
        std::min<int64_t>(layout_.totalSamples, (end - layout_.waveformOffset + frameBytes - 1) / frameBytes);
    if (end <= layout_.waveformOffset || first >= last) return got;
    std::string error;
    // A filtering failure fails the whole read at its offset, and no bytes are reported.
    if (!shown_->read(first, last, frames_, error)) {
        fail(offset, error);
        return 0;
    }
    const int channels = layout_.channelCount;
    // The first and last frames may lie only partly inside the request, so each sample byte is
    // written only where it falls within [offset, end).
    for (int64_t k = first; k < last; ++k) {
        for (const int c : filtered_) {
            const int16_t value = frames_[static_cast<std::size_t>((k - first) * channels + c)];
            const int64_t at = layout_.waveformOffset + k * frameBytes + 2 * c;
            // The low byte comes first, the same order Recorded decodes.
            const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xff),
                                            static_cast<unsigned char>((value >> 8) & 0xff)};
            for (int j = 0; j < 2; ++j)
                if (at + j >= offset && at + j < end) out[at + j - offset] = bytes[j];
        }
    }
    return got;
}

OverviewColumns computeShownOverviewColumns(const std::string& path, const FileIdentity& opened,
                                            const SectionLayout& layout, int32_t fileChannel, int stripWidth,
                                            const FilterDesign& filter, const ColumnProgress& progress) {
    const std::unique_ptr<RecordingBytes> bytes = openRecordingBytes(path, opened);
    RecordingBytes& file = *bytes;
    // Without a filter, an open file or a valid channel, the columns are computed as recorded,
    // straight from the path.
    if (filter.sections.empty() || !file.isOpen() || fileChannel < 0 || fileChannel >= layout.channelCount)
        return computeOverviewColumnsFromFile(path, opened, layout, fileChannel, stripWidth, progress);
    // Only fileChannel gets the filter; every other channel has a default design without sections
    // and reads as recorded.
    std::vector<FilterDesign> designs(static_cast<std::size_t>(layout.channelCount));
    designs[static_cast<std::size_t>(fileChannel)] = filter;
    ShownBytes shown(file, layout, std::move(designs));
    return computeOverviewColumns(shown, layout, fileChannel, stripWidth, progress);
}

OverviewLead readShownOverviewLead(const std::string& path, const FileIdentity& opened, const SectionLayout& layout,
                                   int32_t fileChannel, const FilterDesign& filter, const ColumnProgress& progress) {
    const std::unique_ptr<RecordingBytes> bytes = openRecordingBytes(path, opened);
    RecordingBytes& file = *bytes;
    if (!file.isOpen()) {
        // The lead carries no values, only the channel, the length and the error.
        OverviewLead none;  // as computeOverviewColumnsFromFile says it: nothing of the file is drawn
        none.fileChannel = fileChannel;
        none.totalSamples = layout.totalSamples;
        none.failedAt = 0;
        // A changed file reports its own failure message; otherwise the open error is quoted.
        none.error = file.changed() ? file.failureMessage() : "the recording cannot be read again: " + file.openError();
        return none;
    }
    if (filter.sections.empty() || fileChannel < 0 || fileChannel >= layout.channelCount)
        return readOverviewLead(file, layout, fileChannel, progress);
    std::vector<FilterDesign> designs(static_cast<std::size_t>(layout.channelCount));
    designs[static_cast<std::size_t>(fileChannel)] = filter;
    ShownBytes shown(file, layout, std::move(designs));
    return readOverviewLead(shown, layout, fileChannel, progress);
}

namespace {

// One lead's recorded values as a one-channel recording of total frames; frames past the values
// read as 0, as the file's missing frames do.
class KeptLead final : public FrameSource {
public:
    KeptLead(const std::vector<int16_t>& values, int64_t total) : values_(values), total_(total) {}
    int channelCount() const override { return 1; }
    int64_t frameCount() const override { return total_; }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string&) override {
        // A reversed range gives no frames; the rest is zero except where [from, to) overlaps the
        // held values.
        frames.assign(static_cast<std::size_t>(std::max<int64_t>(to - from, 0)), 0);
        const int64_t held = static_cast<int64_t>(values_.size());
        for (int64_t k = std::max<int64_t>(from, 0); k < std::min(to, held); ++k)
            frames[static_cast<std::size_t>(k - from)] = values_[static_cast<std::size_t>(k)];
        return true;
    }

private:
    const std::vector<int16_t>& values_;
    int64_t total_;
};

}  // namespace

OverviewLead shownOverviewLeadOf(const OverviewLead& recorded, const FilterDesign& filter,
                                 const ColumnProgress& progress) {
    // The copy already has the recorded size, so the blocks below overwrite values in place.
    OverviewLead shown = recorded;
    if (filter.sections.empty() || recorded.values.empty()) return shown;
    KeptLead lead(recorded.values, recorded.totalSamples);
    // FilteredFrames is given a single design, so the lone channel of KeptLead is filtered.
    FilteredFrames filtered(lead, {filter});
    const auto frames = static_cast<int64_t>(recorded.values.size());
    const int64_t block = filtered.blockFrames();
    std::vector<int16_t> values;
    std::string error;
    // The loop steps in blockFrames, so each read lines up with exactly one block that read()
    // caches.
    for (int64_t first = 0; first < frames; first += block) {
        // A progress callback that returns false stops the work, leaving no values and the lead
        // marked stopped.
        if (progress && !progress(first, frames)) {
            shown.values.clear();
            shown.stopped = true;
            return shown;
        }
        const int64_t last = std::min(frames, first + block);
        filtered.read(first, last, values, error);  // from memory: it cannot fail
        std::copy(values.begin(), values.end(), shown.values.begin() + static_cast<std::ptrdiff_t>(first));
    }
    // The final call reports completion; its answer is not used.
    if (progress) progress(frames, frames);
    return shown;
}

}  // namespace velundia
