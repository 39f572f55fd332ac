#pragma once

#include "filter/FilterCheckpoints.h"
#include "filter/FilterDesign.h"

#include <cstdint>
#include <vector>

namespace velundia {

// The frames of a file to read so that frames [from, to) come out of filtering exactly as when
// the whole channel of total frames is filtered: the designs' largest margin before (and,
// zero-phase, after) the stretch, cut at the file's ends.
struct FrameWindow {
    int64_t first = 0;
    int64_t last = 0;  // one past the end
};
//
// With checkpoints made for every filter in designs over this file (filter/FilterCheckpoints),
// the frames from the checkpoint at or before the stretch to the one at or after it instead,
// when that is less to read.
FrameWindow filterWindow(const std::vector<const FilterDesign*>& designs, int64_t from, int64_t to, int64_t total,
                         const FilterCheckpoints* checkpoints = nullptr);

// Up to eight channels with one filter, run together as the lanes of the section loop.
struct LaneGroup {
    const FilterDesign* design = nullptr;
    int channel[8] = {};  // rising
    int count = 0;
};
// The channels of designs with a filter (c below channels), grouped: eight at most a group, each
// joining the first group with room whose filter is the same as its own.
std::vector<LaneGroup> laneGroups(const std::vector<const FilterDesign*>& designs, int channels);

// Whether filterWindow and filterFrames take [from, to) from the checkpoints rather than margins.
bool filteredFromCheckpoints(const std::vector<const FilterDesign*>& designs, int64_t from, int64_t to, int64_t total,
                             const FilterCheckpoints* checkpoints);

// Filters frames [from, to) of a file of total frames. window holds frames [read.first,
// read.last) of every channel, frame after frame (channels values each); designs[c] is channel
// c's filter, or null for a channel shown as recorded. out receives (to - from) frames in the
// same layout: raw values for unfiltered channels, filtered ones rounded to the nearest raw
// unit and held at -32768..32767 for the others.
//
// Zero-phase runs forward then backward, as whole-channel sosfiltfilt does: each pass starts
// from the steady state of its first input, and at the file's own ends the channel is extended
// by its odd reflection (padding frames). Causal runs forward only, from a zero state at the
// file's first frame. Where the window stops short of a file end, the margin lets the start
// state's error die away before the stretch. Channels with the same filter run together,
// eight at a time, on two threads when there is enough work. Given the checkpoints filterWindow
// was given, and read the window it chose, each pass starts from the checkpoints' states.
void filterFrames(const std::vector<const FilterDesign*>& designs, const int16_t* window, int channels,
                  FrameWindow read, int64_t total, int64_t from, int64_t to, int16_t* out,
                  const FilterCheckpoints* checkpoints = nullptr);

// The same, each filtered channel c's (to - from) shown values into rows[c] (a row per channel,
// as the store holds them); rows of channels without a filter are left alone.
void filterRows(const std::vector<const FilterDesign*>& designs, const int16_t* window, int channels, FrameWindow read,
                int64_t total, int64_t from, int64_t to, const std::vector<int16_t*>& rows,
                const FilterCheckpoints* checkpoints = nullptr);

}  // namespace velundia
