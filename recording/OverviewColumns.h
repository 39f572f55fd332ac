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

// One sequential pass over the frames of the file, in blocks of about a megabyte.
OverviewColumns computeOverviewColumns(ByteSource& source, const SectionLayout& layout, int32_t fileChannel,
                                       int stripWidth, const ColumnProgress& progress = {});
// opened: the file as it was when the recording was opened (see FileByteSource).
OverviewColumns computeOverviewColumnsFromFile(const std::string& path, const FileIdentity& opened,
                                               const SectionLayout& layout, int32_t fileChannel, int stripWidth,
                                               const ColumnProgress& progress = {});

}  // namespace velundia
