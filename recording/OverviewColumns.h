#pragma once

#include "recording/ByteSource.h"
#include "recording/SectionReader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velundia {

// One lead of the whole file as the overview strip draws it: for every strip pixel x, the file
// frames the strip's walk puts there and the extremes of the lead's samples among them. The walk
// is the strip's own: frame k lands at trunc(x_k), x_0 = 1, x_k+1 = x_k + width / totalSamples,
// accumulated in double precision, and it ends where x reaches the width. Frames the file does not
// hold belong to no column: what is not there is not drawn.
struct OverviewColumns {
    int32_t fileChannel = -1;  // the file's channel the columns describe; -1: none computed
    int width = 0;             // strip pixels
    int32_t totalSamples = 0;  // the header's frame count the walk scales by
    bool complete = false;     // the pass reached its end (not stopped)
    std::string error;         // why the pass could not read the file; empty when stopped or complete
    std::vector<int64_t> begin, end;  // frames [begin, end) of each column; empty when begin == end
    std::vector<int16_t> low, high;   // the smallest and largest sample of each column
    std::vector<int16_t> last;        // the column's last sample, where the line to the next starts
    std::string shownAs;              // the display filter the lead's values went through; empty: as recorded

    bool describes(int32_t channel, int stripWidth, int32_t total) const {
        return complete && fileChannel == channel && width == stripWidth && totalSamples == total;
    }
};

// Says how far the pass has come; returning false stops it (the columns are then incomplete).
using ColumnProgress = std::function<bool(int64_t framesDone, int64_t framesToRead)>;

// x of the strip walk at frame k (k additions of the step to 1.0, as the walk does them).
double overviewWalkX(int64_t frame, double step);

// One sequential pass over the frames of the file, in blocks of about two megabytes.
OverviewColumns computeOverviewColumns(ByteSource& source, const SectionLayout& layout, int32_t fileChannel,
                                       int stripWidth, const ColumnProgress& progress = {});
// opened: the file as it was when the recording was opened (see FileByteSource).
OverviewColumns computeOverviewColumnsFromFile(const std::string& path, const FileIdentity& opened,
                                               const SectionLayout& layout, int32_t fileChannel, int stripWidth,
                                               const ColumnProgress& progress = {});

// One lead's values over the whole file, read once and kept, so that the strip's columns for any
// width come from memory: a strip that changes its width (a resized window, a page shown for the
// first time) does not read the file again. The values are those a pass reads, in the same blocks.
struct OverviewLead {
    int32_t fileChannel = -1;
    int32_t totalSamples = 0;     // the header's frame count the walk scales by
    std::vector<int16_t> values;  // frames 0.. of the lead as far as the pass got
    bool stopped = false;         // the pass was stopped before its end: the values are not kept
    // The first frame of the block that could not be read (the values end there), and why; -1: none.
    int64_t failedAt = -1;
    std::string error;
    std::string shownAs;  // as in OverviewColumns
};

// Whether a lead of this layout is small enough to be kept (one hour at 1 kHz is 7.2 MB).
bool overviewLeadFits(const SectionLayout& layout);
// The lead's values from the file's frames, in the blocks computeOverviewColumns reads.
OverviewLead readOverviewLead(ByteSource& source, const SectionLayout& layout, int32_t fileChannel,
                              const ColumnProgress& progress = {});
// The columns computeOverviewColumns gives for the same frames at this width, pixel for pixel.
OverviewColumns overviewColumnsOf(const OverviewLead& lead, int stripWidth);

}  // namespace velundia
