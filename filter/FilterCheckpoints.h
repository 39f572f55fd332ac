#pragma once

#include "filter/FilterDesign.h"
#include "recording/FrameSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velundia {

// The display filters' states at regular frames of the whole file (the checkpoints), made by one
// pass over every frame for one filter setting. A stretch is then filtered from the checkpoints
// around it instead of from margins read before and after it: the forward pass starts from the
// state the whole channel's forward pass has at the checkpoint before the stretch, the backward
// pass (zero-phase) from the state the whole channel's backward pass has at the checkpoint after
// it. A jump to any place of an hour filters its section and at most a spacing on each side,
// whatever the filter's slowest pole.
//
// The forward states are the ones the whole channel's forward pass has, bit for bit (the same
// operations in the same order). The backward pass runs from the file's end over the forward
// output, which the single pass cannot wait for; its states are made from the file's end back,
// a spacing at a time: the state at a checkpoint is the state at the next one carried across the
// spacing (the sections' transition matrix to the spacing's power) plus the spacing's frames,
// each weighed by the state one unit frame leaves after as many frames as follow it (the
// sections' state impulse response), sums the forward pass gathers as it goes. That is the same
// linear map as running backward, within rounding (about 1e-12 of full scale).
//
// Memory: a channel keeps 4 x sections doubles a checkpoint, forward and backward; there are at
// most MaxCheckpoints + 1 of them, so at most 80 x 4097 x 12 x 8 bytes (about 31 MB) for 80
// channels with three sections each, whatever the recording's length.
class FilterCheckpoints {
public:
    static constexpr int64_t MinSpacing = 1024;
    static constexpr int64_t MaxCheckpoints = 4096;
    // Frames between two checkpoints for a file of total frames.
    static int64_t spacingFor(int64_t total);

    // One pass over file for designs (by file channel, null or no sections for a channel shown as
    // recorded). keepGoing is asked between spacings with the frames done; false from it stops the
    // pass and gives null, as does a read that fails (error says why).
    static std::shared_ptr<const FilterCheckpoints> make(
        const std::vector<const FilterDesign*>& designs, FrameSource& file,
        const std::function<bool(int64_t done, int64_t total)>& keepGoing, std::string& error);

    int64_t total() const { return total_; }
    int64_t spacing() const { return spacing_; }
    // Whether channel's states were made for a filter the same as design.
    bool covers(int channel, const FilterDesign& design) const;
    // The frames to read so that [from, to) is filtered from checkpoints: from the checkpoint at
    // or before from to the one at or after to.
    int64_t checkpointBefore(int64_t frame) const;
    int64_t checkpointAfter(int64_t frame) const;
    // A channel's states at a checkpoint frame (a multiple of the spacing, or total): z0, z1 of
    // each section in turn.
    const double* forwardAt(int channel, int64_t frame) const;
    const double* backwardAt(int channel, int64_t frame) const;

private:
    struct Channel {
        FilterDesign design;
        std::vector<double> forward;   // checkpoint after checkpoint, 2 x sections each
        std::vector<double> backward;  // the same, zero-phase only
    };
    std::size_t index(int64_t frame) const;

    int64_t total_ = 0;
    int64_t spacing_ = MinSpacing;
    std::vector<Channel> channels_;  // by file channel; no sections where none was made
};

}  // namespace velundia
