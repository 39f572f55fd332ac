#pragma once

#include "filter/CheckpointPass.h"
#include "filter/FilterDesign.h"
#include "recording/ByteSource.h"
#include "recording/Constants.h"
#include "recording/FrameSource.h"
#include "recording/Recording.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// The display filters of the open recording, one per file channel (so a lead keeps its filter
// when the leads are reordered), and the shown values they make of the loaded section.
//
// The store (Recording::sampleMatrix) holds what every renderer draws: after each load of
// samples and each change of a filter, apply() writes the filtered values into the rows of
// filtered channels and the recorded values into the others. The recorded section is kept here,
// by file channel, and each channel's filtered section is kept until its filter, the section or
// the rate changes, so scrolling never filters. With every filter off the store is never
// touched. Once the filters are on in a long recording, their checkpoints are made by a pass over
// the whole file beside the window (filter/CheckpointPass), and the sections loaded after it has
// ended are filtered from them instead of from margins.
class DisplayFilters {
public:
    DisplayFilters();

    const LeadFilter& filter(int fileChannel) const { return settings_[static_cast<std::size_t>(fileChannel)]; }
    bool anyOn() const;
    // Sets a file channel's filter when it can be made at rate; otherwise false with the
    // reason, and the channel keeps its filter. Takes effect at the next apply().
    bool setFilter(int fileChannel, const LeadFilter& filter, double rate, std::string& why);
    // Every filter off and nothing kept (a new recording was opened).
    void reset();

    // The store has just been filled from the file (an open, a section): it holds the recorded
    // values of the section now.
    void samplesLoaded();

    // Writes the shown values into the store. file gives the recording's frames in file channel
    // order (the margins around the section are read from it); rate in samples a second. False
    // with a reason when the file could not be read: the channels whose filtered values could not
    // be made are switched off and shown as recorded, so nothing shown is invented. With
    // checkpoints made over file for the filters as they are (filter/FilterCheckpoints), a
    // section is filtered from them; applyFromFile gives the ones its pass made.
    bool apply(Recording& recording, FrameSource& file, double rate, std::string& error,
               const FilterCheckpoints* checkpoints = nullptr);
    // The same, reading the margins from the recording's file at path (opened only when a filter
    // is on or the store still shows filtered values), refused when it is no longer the file opened.
    bool applyFromFile(Recording& recording, const std::string& path, const FileIdentity& opened, double rate,
                       std::string& error);

    // Whether applyFromFile has the filters' checkpoints made beside the caller after a switch:
    // for the window, whose reader jumps about; a command that draws or writes once has no use
    // for them. Off at the start.
    void makeCheckpointsBeside(bool on) { checkpointsBeside_ = on; }
    // Blocks until the pass that makes the filters' checkpoints has ended (benchmarks, tests).
    void waitForCheckpoints() const { checkpointPass_.wait(); }
    // Whether the checkpoints of the filters as they are now are there to filter from.
    bool checkpointsReady(double rate) const;

    // By channel of the store: each filtered lead's mark for paper (shortFilterText); empty
    // when every filter is off.
    std::vector<std::string> marks(const Recording& recording) const;

    // The filters of file channels 0..channels-1 made for rate (none where off or impossible),
    // for a FilteredFrames over the whole file.
    std::vector<FilterDesign> designs(int channels, double rate) const;

private:
    struct Kept {
        LeadFilter filter;
        double rate = 0;
        int32_t start = -1;
        int32_t loaded = -1;
        bool fromCheckpoints = false;  // the whole channel's values within rounding
    };
    struct Stretch {
        int64_t from = 0;
        int64_t to = 0;
    };

    void writeStore(Recording& recording);
    // The frames of [from, to) to filter: a section that overlaps the one every channel to filter
    // kept (a page on or back), both filtered from the checkpoints, keeps the overlap's filtered
    // values and filters only the rest: from the checkpoints a frame's value does not depend on
    // the stretch it was filtered in, within rounding.
    Stretch stretchToFilter(const std::vector<const FilterDesign*>& needed, double rate, int64_t from, int64_t to,
                            int64_t total, const FilterCheckpoints* checkpoints) const;
    // Moves the overlap's values in a channel's row to where [from, to) has them.
    static void keepOverlap(int16_t* row, const Kept& kept, int64_t from, int64_t to, Stretch part);
    // Asks for the checkpoints of the filters as they are now, where they spare a section's
    // margins: a recording of several sections and a filter whose margins pass a spacing.
    void requestCheckpoints(const Recording& recording, const std::string& path, const FileIdentity& opened,
                            double rate);

    std::array<LeadFilter, MaxChannels> settings_{};
    std::array<Kept, MaxChannels> kept_{};
    std::vector<int16_t> recorded_;  // MaxChannels x MaxSamples, by file channel
    std::vector<int16_t> filtered_;  // the same, for filtered channels
    bool recordedValid_ = false;
    int32_t recordedStart_ = 0;
    int32_t recordedLoaded_ = 0;
    bool storeFiltered_ = false;  // some row of the store holds filtered values
    bool checkpointsBeside_ = false;
    mutable CheckpointPass checkpointPass_;  // mutable: waiting for it changes nothing shown
};

}  // namespace velundia
