#pragma once

#include "filter/FilterDesign.h"
#include "recording/OverviewColumns.h"
#include "recording/SectionReader.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace velundia {

// Reads the whole file for the overview strip's columns on a thread of its own, so that the
// window stays responsive while an hour of frames goes by. What it finds is handed to the
// callbacks on the thread of the context object, as events between the window's handlers: the
// drawing itself never runs on the worker.
//
// The lead's values are read once and kept (when they fit, see overviewLeadFits), so a strip
// that changes its width, while the pass runs or after it, gets its columns without another read
// of the file. The lead as recorded is kept apart as well, so a filter switched on or changed for
// it filters the kept values instead of reading the file again. Another lead or another file (or
// the same one changed) is another pass.
class OverviewColumnsWorker {
public:
    explicit OverviewColumnsWorker(QObject* context);
    ~OverviewColumnsWorker();
    OverviewColumnsWorker(const OverviewColumnsWorker&) = delete;
    OverviewColumnsWorker& operator=(const OverviewColumnsWorker&) = delete;

    // Starts a pass over path for the file's channel at a strip width, unless the same pass runs
    // already (a running pass of the same lead then delivers the columns of the newest width);
    // a pass for anything else is stopped first. With a filter (shownAs names it) the channel's
    // values are the filtered ones.
    void request(const std::string& path, const FileIdentity& opened, const SectionLayout& layout, int32_t fileChannel,
                 int stripWidth, const FilterDesign& filter = {}, const std::string& shownAs = {});
    void stop();
    // Blocks until the running pass has ended (its result is then waiting as an event).
    void wait();

    std::function<void(int64_t framesDone, int64_t framesToRead)> onProgress;
    std::function<void(OverviewColumns&& columns)> onFinished;

private:
    bool sameChannel(const std::string& path, const FileIdentity& opened, int32_t fileChannel,
                     int32_t totalSamples) const;
    void start(const std::string& path, const FileIdentity& opened, const SectionLayout& layout, int32_t fileChannel,
               const FilterDesign& filter, const std::string& shownAs);

    QObject* context_;  // outlives the worker, which stops before its owner goes
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> generation_{0};  // the request the delivered results belong to
    std::string path_;
    FileIdentity opened_;  // a file opened again under the same path is the same file only if this matches
    int32_t fileChannel_ = -1;
    std::atomic<int> stripWidth_{0};  // the width the running pass delivers columns for
    std::string shownAs_;
    int64_t totalSamples_ = -1;
    bool busy_ = false;  // a pass for path_/fileChannel_/shownAs_ runs or its result is on its way
    std::shared_ptr<const OverviewLead> kept_;  // the last lead read whole, on the context's thread
    std::shared_ptr<const OverviewLead> recorded_;  // fileChannel_'s values as recorded, when kept
};

}  // namespace velundia
