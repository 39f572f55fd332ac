#include "recording/OverviewColumns.h"

#include <algorithm>

namespace velundia {

namespace {
constexpr std::size_t BlockBytes = std::size_t{1} << 21;
}  // namespace

double overviewWalkX(int64_t frame, double step) {
    double x = 1.0;
    for (int64_t k = 0; k < frame; ++k) x = x + step;
    return x;
}

OverviewColumns computeOverviewColumns(ByteSource& source, const SectionLayout& layout, int32_t fileChannel,
                                       int stripWidth, const ColumnProgress& progress) {
    OverviewColumns columns;
    columns.fileChannel = fileChannel;
    columns.width = std::max(0, stripWidth);
    columns.totalSamples = layout.totalSamples;
    const auto width = static_cast<std::size_t>(columns.width);
    columns.begin.assign(width, 0);
    columns.end.assign(width, 0);
    columns.low.assign(width, 0);
    columns.high.assign(width, 0);
    columns.last.assign(width, 0);
    if (fileChannel < 0 || fileChannel >= layout.channelCount || layout.totalSamples <= 0 || width == 0) {
        columns.complete = true;
        return columns;
    }

    const double step = static_cast<double>(columns.width) / layout.totalSamples;
    const int64_t frameBytes = layout.frameBytes();
    const int64_t frames = layout.available();
    const int64_t blockFrames = std::max<int64_t>(1, static_cast<int64_t>(BlockBytes) / frameBytes);
    std::vector<unsigned char> block(static_cast<std::size_t>(std::min(frames, blockFrames) * frameBytes));
    double x = 1.0;
    int column = -1;
    for (int64_t first = 0; first < frames && x < columns.width; first += blockFrames) {
        if (progress && !progress(first, frames)) return columns;
        const int64_t count = std::min(blockFrames, frames - first);
        const std::size_t got = source.readAt(layout.waveformOffset + first * frameBytes, block.data(),
                                              static_cast<std::size_t>(count * frameBytes));
        if (source.failed()) {  // not complete: an unreadable stretch is not drawn as data
            columns.error = source.failureMessage();
            return columns;
        }
        const int64_t present = static_cast<int64_t>(got) / frameBytes;
        const unsigned char* p = block.data() + 2 * static_cast<std::size_t>(fileChannel);
        for (int64_t k = 0; k < present && x < columns.width; ++k, p += frameBytes) {
            const int value = p[0] | (p[1] << 8);
            const auto sample = static_cast<int16_t>(value >= 0x8000 ? value - 0x10000 : value);
            const int at = static_cast<int>(x);
            const auto c = static_cast<std::size_t>(at);
            if (at != column) {
                column = at;
                columns.begin[c] = first + k;
                columns.low[c] = sample;
                columns.high[c] = sample;
            } else {
                columns.low[c] = std::min(columns.low[c], sample);
                columns.high[c] = std::max(columns.high[c], sample);
            }
            columns.end[c] = first + k + 1;
            columns.last[c] = sample;
            x = x + step;
        }
        if (present < count) break;  // the file ends here
    }
    if (progress) progress(frames, frames);
    columns.complete = true;
    return columns;
}

OverviewColumns computeOverviewColumnsFromFile(const std::string& path, const FileIdentity& opened,
                                               const SectionLayout& layout, int32_t fileChannel, int stripWidth,
                                               const ColumnProgress& progress) {
    FileByteSource source(path, opened);
    if (!source.isOpen()) {
        OverviewColumns none;
        none.fileChannel = fileChannel;
        none.error =
            source.changed() ? source.failureMessage() : "the recording cannot be read again: " + source.openError();
        return none;  // not complete: the strip shows the loaded section only
    }
    return computeOverviewColumns(source, layout, fileChannel, stripWidth, progress);
}

}  // namespace velundia
