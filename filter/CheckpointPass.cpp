/*
 * Builds the filter checkpoints for a set of designs on one background thread and hands them to
 * the caller. request skips a pass for designs equal to the last, else stops the old pass and
 * starts another, which opens its own file and publishes under the mutex that ready reads. stop
 * and the destructor set the flag the build's progress callback polls.
 */
#include "filter/CheckpointPass.h"

namespace velundia {

CheckpointPass::~CheckpointPass() { stop(); }

void CheckpointPass::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    // Cleared only after the join, so the next request's pass is not stopped at once.
    stopping_ = false;
    requested_ = false;
    designs_.clear();
    const std::lock_guard<std::mutex> lock(mutex_);
    result_.reset();
}

void CheckpointPass::wait() {
    if (thread_.joinable()) thread_.join();
}

bool CheckpointPass::sameDesigns(const std::vector<FilterDesign>& designs) const {
    // Off channels match whatever else their designs hold; a stop clears requested_, so the next
    // request always starts a pass.
    if (!requested_ || designs.size() != designs_.size()) return false;
    for (std::size_t c = 0; c < designs.size(); ++c) {
        const bool on = !designs[c].sections.empty();
        if (on != !designs_[c].sections.empty() || (on && !designs[c].sameAs(designs_[c]))) return false;
    }
    return true;
}

void CheckpointPass::request(const std::vector<FilterDesign>& designs, Opener open) {
    if (sameDesigns(designs)) return;
    stop();
    designs_ = designs;
    requested_ = true;
    thread_ = std::thread([this, open = std::move(open)] {
        std::string error;
        const std::unique_ptr<FrameSource> file = open(error);
        // A file that cannot be opened leaves result_ null, as stop left it.
        if (!file) return;
        std::vector<const FilterDesign*> pointers;
        for (const FilterDesign& d : designs_) pointers.push_back(d.sections.empty() ? nullptr : &d);
        std::shared_ptr<const FilterCheckpoints> made = FilterCheckpoints::make(
            pointers, *file, [this](int64_t, int64_t) { return !stopping_.load(); }, error);
        const std::lock_guard<std::mutex> lock(mutex_);
        result_ = std::move(made);
    });
}

std::shared_ptr<const FilterCheckpoints> CheckpointPass::ready() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return result_;
}

}  // namespace velundia
