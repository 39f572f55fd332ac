#pragma once

#include "filter/FilterDesign.h"
#include "filter/FilteredFrames.h"
#include "recording/ByteSource.h"
#include "recording/OverviewColumns.h"
#include "recording/SectionReader.h"

#include <memory>
#include <string>
#include <vector>

namespace velundia {

// The bytes of an export file as shown: the samples of channels with a display filter read as
// their filtered values, so that a pass over the file's bytes (the overview strip's) draws the
// lead as the trace box does. Bytes the file does not hold stay missing; a read error of the
// file is this source's error.
class ShownBytes final : public ByteSource {
public:
    // designs[c]: file channel c's filter (none without sections).
    ShownBytes(ByteSource& file, const SectionLayout& layout, std::vector<FilterDesign> designs);
    ~ShownBytes() override;
    std::size_t readAt(int64_t offset, unsigned char* out, std::size_t size) override;

private:
    class Recorded;
    ByteSource& file_;
    SectionLayout layout_;
    std::vector<int> filtered_;  // the channels with a filter
    std::unique_ptr<Recorded> recorded_;
    std::unique_ptr<FilteredFrames> shown_;
    std::vector<int16_t> frames_;
};

// The overview strip's columns of a file channel over the whole file at path, as shown: through
// filter when it has sections, else as recorded.
OverviewColumns computeShownOverviewColumns(const std::string& path, const FileIdentity& opened,
                                            const SectionLayout& layout, int32_t fileChannel, int stripWidth,
                                            const FilterDesign& filter, const ColumnProgress& progress = {});
// The same file channel's values over the whole file, as shown, kept for the strip's columns at
// any width (see overviewColumnsOf).
OverviewLead readShownOverviewLead(const std::string& path, const FileIdentity& opened, const SectionLayout& layout,
                                   int32_t fileChannel, const FilterDesign& filter,
                                   const ColumnProgress& progress = {});
// The same values worked out from the lead as recorded (read whole and kept, see OverviewLead)
// without reading the file again: the lead filtered as a channel of its totalSamples frames with
// the frames it does not hold as 0, in the same blocks readShownOverviewLead filters, so frame for
// frame the values that function gives.
OverviewLead shownOverviewLeadOf(const OverviewLead& recorded, const FilterDesign& filter,
                                 const ColumnProgress& progress = {});

}  // namespace velundia
