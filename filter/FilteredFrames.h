#pragma once

#include "filter/FilterDesign.h"
#include "filter/FilterRun.h"
#include "recording/FrameSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// A recording's frames as shown: each channel with a filter comes out filtered as if the whole
// channel had been filtered at once, whatever stretch is asked for; the others as recorded.
// It reads the frames around each stretch that the filters need from the recorded source, so a
// writer can stream a long file a stretch at a time. Stretches are made in blocks of at least
// 65536 frames (or the filters' margin, when longer), and the last block is kept, so that
// small consecutive reads do not read and filter the margins again and again.
class FilteredFrames final : public FrameSource {
public:
    // designs[c] is file channel c's filter; one without sections (or a missing one) is none.
    FilteredFrames(FrameSource& recorded, std::vector<FilterDesign> designs);

    int channelCount() const override { return recorded_.channelCount(); }
    int64_t frameCount() const override { return recorded_.frameCount(); }
    // A file that ends early is filtered up to its last whole frame, as if it ended there: the
    // frames past it are not the recording's and take no part in any filtered value.
    int64_t framesHeld() const override { return recorded_.framesHeld(); }
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) override;

    // Frames [from, to) straight, without the block cache: one read of the stretch and its margins.
    bool readStretch(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error);

    // The frames read from the recorded source around a stretch, before and after (the larger
    // of the filters' margins; 0 when none is on).
    int64_t marginBefore() const;
    int64_t marginAfter() const;
    // The frames read() filters together: its stretches start at multiples of this, whatever is asked for.
    int64_t blockFrames() const { return block_; }

private:
    FrameSource& recorded_;
    std::vector<FilterDesign> designs_;
    std::vector<const FilterDesign*> active_;
    bool any_ = false;
    int64_t block_ = 0;
    int64_t cachedFrom_ = -1, cachedTo_ = -1;
    std::vector<int16_t> cached_;
    std::vector<int16_t> window_;
};

}  // namespace velundia
