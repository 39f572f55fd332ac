/*
 * Summarises one lead of a whole recording for the overview strip: for each strip pixel, the
 * frames that land there and their lowest, highest and last sample. Frames come either from one
 * streaming pass over a ByteSource or from values read once by readOverviewLead and walked by
 * overviewColumnsOf at any width; both use the same blocks and ColumnWalk, so they agree. Each
 * frame holds every channel as two little-endian bytes, the lead's at offset 2 × fileChannel.
 */
#include "recording/OverviewColumns.h"

#include "recording/RecordingBytes.h"

#include <algorithm>

namespace velundia {

namespace {
// 2 MiB, 2097152 bytes, per read.
constexpr std::size_t BlockBytes = std::size_t{1} << 21;
}  // namespace

// Adds the step once per frame instead of multiplying, so the rounding matches ColumnWalk::add
// exactly and a caller finds the column the walk chose.
double overviewWalkX(int64_t frame, double step) {
    double x = 1.0;
    for (int64_t k = 0; k < frame; ++k) x = x + step;
    return x;
}

namespace {

// A kept lead holds at most this many bytes of values.
constexpr int64_t KeptLeadBytes = int64_t{64} << 20;

// Little-endian two's complement: bytes FF FF give 65535, which becomes -1; bytes 00 80 give
// 32768, which becomes -32768.
int16_t sampleAt(const unsigned char* p) {
    const int value = p[0] | (p[1] << 8);
    return static_cast<int16_t>(value >= 0x8000 ? value - 0x10000 : value);
}

// The strip's walk: frames arrive in order and each lands in the column trunc(x).
class ColumnWalk {
public:
    // Zeroes the five arrays at the width (a negative width counts as 0), so a column no frame
    // reaches stays empty, begin == end == 0; with no samples step_ stays 0.
    ColumnWalk(OverviewColumns& columns, int32_t fileChannel, int stripWidth, int32_t totalSamples)
        : columns_(columns) {
        columns.fileChannel = fileChannel;
        columns.width = std::max(0, stripWidth);
        columns.totalSamples = totalSamples;
        const auto width = static_cast<std::size_t>(columns.width);
        columns.begin.assign(width, 0);
        columns.end.assign(width, 0);
        columns.low.assign(width, 0);
        columns.high.assign(width, 0);
        columns.last.assign(width, 0);
        if (totalSamples > 0) step_ = static_cast<double>(columns.width) / totalSamples;
    }
    // x starts at 1.0 and never falls, so column 0 never receives a frame; with width 100 over
    // 1000 samples the step is 0.1 and the walk ends near frame 990, the later frames landing in
    // no column.
    bool ended() const { return x_ >= columns_.width; }
    void add(int64_t frame, int16_t sample) {
        const int at = static_cast<int>(x_);
        const auto c = static_cast<std::size_t>(at);
        // column_ starting at -1 makes the first frame open a column. With width 200 over 100
        // samples the step is 2, so frames land in columns 1, 3, 5 and so on, and the others stay
        // empty.
        if (at != column_) {
            column_ = at;
            columns_.begin[c] = frame;
            columns_.low[c] = sample;
            columns_.high[c] = sample;
        } else {
            columns_.low[c] = std::min(columns_.low[c], sample);
            columns_.high[c] = std::max(columns_.high[c], sample);
        }
        columns_.end[c] = frame + 1;
        columns_.last[c] = sample;
        x_ = x_ + step_;
    }

private:
    OverviewColumns& columns_;
    double step_ = 0;
    double x_ = 1.0;
    int column_ = -1;
};

// The blocks a pass reads: frames [first, first + count) at a time.
int64_t blockFrames(const SectionLayout& layout) {
    // At least one frame per block even when a frame is larger than BlockBytes; 16-byte frames
    // give 131072 frames per block.
    return std::max<int64_t>(1, static_cast<int64_t>(BlockBytes) / layout.frameBytes());
}

bool walksNothing(int32_t fileChannel, const SectionLayout& layout, int stripWidth) {
    return fileChannel < 0 || fileChannel >= layout.channelCount || layout.totalSamples <= 0 || stripWidth <= 0;
}

}  // namespace

OverviewColumns computeOverviewColumns(ByteSource& source, const SectionLayout& layout, int32_t fileChannel,
                                       int stripWidth, const ColumnProgress& progress) {
    OverviewColumns columns;
    ColumnWalk walk(columns, fileChannel, stripWidth, layout.totalSamples);
    if (walksNothing(fileChannel, layout, stripWidth)) {
        columns.complete = true;
        return columns;
    }

    const int64_t frameBytes = layout.frameBytes();
    const int64_t frames = layout.available();
    const int64_t blockCount = blockFrames(layout);
    // One block's buffer, smaller when the whole file is; with no frames the loop does not run and
    // the result is complete.
    std::vector<unsigned char> block(static_cast<std::size_t>(std::min(frames, blockCount) * frameBytes));
    for (int64_t first = 0; first < frames && !walk.ended(); first += blockCount) {
        // A stop leaves complete false and error empty, which is how a stopped pass is told from a
        // failed one.
        if (progress && !progress(first, frames)) return columns;
        const int64_t count = std::min(blockCount, frames - first);
        const std::size_t got = source.readAt(layout.waveformOffset + first * frameBytes, block.data(),
                                              static_cast<std::size_t>(count * frameBytes));
        if (source.failed()) {  // not complete: an unreadable stretch is not drawn as data
            columns.error = source.failureMessage();
            return columns;
        }
        const int64_t present = static_cast<int64_t>(got) / frameBytes;
        const unsigned char* p = block.data() + 2 * static_cast<std::size_t>(fileChannel);
        for (int64_t k = 0; k < present && !walk.ended(); ++k, p += frameBytes) walk.add(first + k, sampleAt(p));
        if (present < count) break;  // the file ends here
    }
    if (progress) progress(frames, frames);
    columns.complete = true;
    return columns;
}

// Two bytes per value: up to 33554432 frames fit, so one hour at 1 kHz, 3600000 frames, is kept.
bool overviewLeadFits(const SectionLayout& layout) { return 2 * layout.available() <= KeptLeadBytes; }

OverviewLead readOverviewLead(ByteSource& source, const SectionLayout& layout, int32_t fileChannel,
                              const ColumnProgress& progress) {
    OverviewLead lead;
    lead.fileChannel = fileChannel;
    lead.totalSamples = layout.totalSamples;
    // A width of 1 passes the width test, so only the channel and the sample count decide here.
    if (walksNothing(fileChannel, layout, 1)) return lead;

    const int64_t frameBytes = layout.frameBytes();
    const int64_t frames = layout.available();
    const int64_t blockCount = blockFrames(layout);
    // Unlike the strip pass, this reads every frame held and does not stop where a walk would end,
    // so any width can be walked later.
    lead.values.reserve(static_cast<std::size_t>(frames));
    std::vector<unsigned char> block(static_cast<std::size_t>(std::min(frames, blockCount) * frameBytes));
    for (int64_t first = 0; first < frames; first += blockCount) {
        if (progress && !progress(first, frames)) {
            lead.stopped = true;
            return lead;
        }
        const int64_t count = std::min(blockCount, frames - first);
        const std::size_t got = source.readAt(layout.waveformOffset + first * frameBytes, block.data(),
                                              static_cast<std::size_t>(count * frameBytes));
        if (source.failed()) {
            lead.failedAt = first;
            lead.error = source.failureMessage();
            return lead;
        }
        const int64_t present = static_cast<int64_t>(got) / frameBytes;
        const unsigned char* p = block.data() + 2 * static_cast<std::size_t>(fileChannel);
        for (int64_t k = 0; k < present; ++k, p += frameBytes) lead.values.push_back(sampleAt(p));
        if (present < count) break;  // the file ends here
    }
    if (progress) progress(frames, frames);
    return lead;
}

OverviewColumns overviewColumnsOf(const OverviewLead& lead, int stripWidth) {
    OverviewColumns columns;
    ColumnWalk walk(columns, lead.fileChannel, stripWidth, lead.totalSamples);
    columns.shownAs = lead.shownAs;
    // A stopped lead yields incomplete columns with no error, as a stopped pass does.
    if (lead.stopped) return columns;
    if (lead.fileChannel < 0 || lead.totalSamples <= 0 || stripWidth <= 0) {
        columns.complete = lead.error.empty();
        columns.error = lead.error;
        return columns;
    }
    const auto count = static_cast<int64_t>(lead.values.size());
    for (int64_t k = 0; k < count && !walk.ended(); ++k) walk.add(k, lead.values[static_cast<std::size_t>(k)]);
    // A pass stops at the block it cannot read unless its walk ended before that block.
    if (lead.failedAt >= 0 && !walk.ended()) {
        columns.error = lead.error;
        return columns;
    }
    columns.complete = true;
    return columns;
}

OverviewColumns computeOverviewColumnsFromFile(const std::string& path, const FileIdentity& opened,
                                               const SectionLayout& layout, int32_t fileChannel, int stripWidth,
                                               const ColumnProgress& progress) {
    const std::unique_ptr<RecordingBytes> source = openRecordingBytes(path, opened);
    // A file that cannot be opened, or is no longer the one first opened, gives incomplete columns
    // with width 0; fileChannel still names the lead that failed.
    if (!source->isOpen()) {
        OverviewColumns none;
        none.fileChannel = fileChannel;
        none.error =
            source->changed() ? source->failureMessage() : "the recording cannot be read again: " + source->openError();
        return none;  // not complete: the strip shows the loaded section only
    }
    return computeOverviewColumns(*source, layout, fileChannel, stripWidth, progress);
}

}  // namespace velundia
