#pragma once

#include "filter/FilterCheckpoints.h"
#include "filter/FilterDesign.h"
#include "recording/FrameSource.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velundia {

// The pass over the whole file that makes the filters' checkpoints, on a thread of its own, so a
// switch of the filters shows its section at once and the jumps after it find the checkpoints.
// The caller takes the result when it is ready; a new request, a stop or the end of the pass's
// owner stops a running pass (within one spacing of frames).
class CheckpointPass {
public:
    // Opens the recording's frames for the pass (on the pass's thread); null with the reason.
    using Opener = std::function<std::unique_ptr<FrameSource>(std::string& error)>;

    CheckpointPass() = default;
    ~CheckpointPass();
    CheckpointPass(const CheckpointPass&) = delete;
    CheckpointPass& operator=(const CheckpointPass&) = delete;

    // Starts a pass for designs (by file channel; no sections where a channel is shown as
    // recorded) unless one for the same designs runs or has ended with them; a pass for others
    // is stopped first.
    void request(const std::vector<FilterDesign>& designs, Opener open);
    void stop();
    // Blocks until the running pass has ended.
    void wait();
    // The checkpoints of the newest request, once its pass has ended (null before, and when the
    // file could not be read).
    std::shared_ptr<const FilterCheckpoints> ready();

private:
    bool sameDesigns(const std::vector<FilterDesign>& designs) const;

    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::vector<FilterDesign> designs_;  // what the newest request asked for
    bool requested_ = false;
    std::mutex mutex_;  // guards result_
    std::shared_ptr<const FilterCheckpoints> result_;
};

}  // namespace velundia
