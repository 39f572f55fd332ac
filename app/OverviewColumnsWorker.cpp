/*
 * Runs one pass at a time that turns a file channel's frames into overview-strip columns on a
 * thread of its own, and hands progress and the result back to the context object's thread as
 * queued calls. request compares path, file identity, channel, sample count and shown name with
 * the last request to decide whether the running pass can serve a new width or must be stopped,
 * with the kept values dropped. Each stop bumps a generation counter, and every posted call runs
 * only if its generation is still current. The kept lead and the recorded lead are replaced only
 * on the context's thread, when a finished pass delivers them.
 */
#include "app/OverviewColumnsWorker.h"

#include "filter/ShownBytes.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <tuple>
#include <utility>

namespace velundia {

OverviewColumnsWorker::OverviewColumnsWorker(QObject* context) : context_(context) {}

// Joins any running pass before the members its thread reads are destroyed.
OverviewColumnsWorker::~OverviewColumnsWorker() { stop(); }

void OverviewColumnsWorker::stop() {
    // While set, the progress callback returns false and the width loop and the final post give
    // up; it is cleared after the join so the next pass starts unstopped.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    stopping_ = false;
    ++generation_;  // results still on their way belong to no request now
    busy_ = false;
}

void OverviewColumnsWorker::wait() {
    // Unlike stop, the generation stays as it is, so the finished pass's queued result still runs
    // when the event loop reaches it.
    if (thread_.joinable()) thread_.join();
}

bool OverviewColumnsWorker::sameChannel(const std::string& path, const FileIdentity& opened, int32_t fileChannel,
                                        int32_t totalSamples) const {
    // Compares all fields of both identities at once as tuples; a file changed under the same path
    // differs in one of them and counts as another channel.
    const auto identity = [](const FileIdentity& f) {
        return std::tie(f.device, f.inode, f.size, f.modifiedSeconds, f.modifiedNanoseconds, f.headHash, f.headBytes);
    };
    return path == path_ && identity(opened) == identity(opened_) && fileChannel == fileChannel_ &&
           totalSamples == totalSamples_;
}

void OverviewColumnsWorker::request(const std::string& path, const FileIdentity& opened, const SectionLayout& layout,
                                    int32_t fileChannel, int stripWidth, const FilterDesign& filter,
                                    const std::string& shownAs) {
    // channel means the recorded values can be reused; same adds the shown name, so the kept lead
    // can be reused too.
    const bool channel = sameChannel(path, opened, fileChannel, layout.totalSamples);
    const bool same = channel && shownAs == shownAs_;
    // A running pass of the same lead serves a new width only if it keeps the lead, because its
    // width loop then reads stripWidth_ again; a pass reading columns straight from the file is
    // tied to its width.
    if (busy_ && same && (stripWidth == stripWidth_ || overviewLeadFits(layout))) {
        stripWidth_ = stripWidth;  // the pass that runs delivers this width's columns
        return;
    }
    // Stopping bumps the generation, so the old pass's result is never delivered over the new
    // one's.
    stop();
    if (!same) kept_.reset();
    if (!channel) recorded_.reset();
    path_ = path;
    opened_ = opened;
    fileChannel_ = fileChannel;
    stripWidth_ = stripWidth;
    shownAs_ = shownAs;
    totalSamples_ = layout.totalSamples;
    start(path, opened, layout, fileChannel, filter, shownAs);
}

void OverviewColumnsWorker::start(const std::string& path, const FileIdentity& opened, const SectionLayout& layout,
                                  int32_t fileChannel, const FilterDesign& filter, const std::string& shownAs) {
    // The thread reads only these copies, while kept_ and recorded_ may be replaced on the
    // context's thread; recorded values are offered only when the filter has sections to apply to
    // them.
    busy_ = true;
    const int generation = generation_;
    std::shared_ptr<const OverviewLead> kept = kept_;
    std::shared_ptr<const OverviewLead> recorded = filter.sections.empty() ? nullptr : recorded_;
    thread_ = std::thread([this, path, opened, layout, fileChannel, generation, filter, shownAs, kept,
                           recorded]() mutable {
        // Posts f to the context's thread; it runs there only if this request is still the current one.
        const auto post = [this, generation](auto f) {
            QMetaObject::invokeMethod(
                context_,
                [this, generation, f = std::move(f)]() mutable {
                    if (generation == generation_) f();
                },
                Qt::QueuedConnection);
        };
        int lastPercent = -1;
        const ColumnProgress progress = [&](int64_t done, int64_t total) {
            // Example: 250 done of 1000 gives 25; a zero total counts as 100. Only a change of
            // whole percent is posted, so a pass posts about 101 progress calls at most.
            const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
            if (percent != lastPercent) {
                lastPercent = percent;
                post([this, done, total] {
                    if (onProgress) onProgress(done, total);
                });
            }
            return !stopping_.load();
        };
        OverviewColumns columns;
        // With nothing kept and a layout too long to keep, the columns come straight from the file
        // at the width current when it starts, and no lead is kept for later.
        if (!kept && !overviewLeadFits(layout)) {
            // Too long to keep: the columns of this width straight from the file, as they are read.
            columns = computeShownOverviewColumns(path, opened, layout, fileChannel, stripWidth_, filter, progress);
        } else {
            if (!kept) {
                // Filters the kept values as recorded when there are some, else reads the lead
                // from the file.
                auto lead = std::make_shared<OverviewLead>(
                    recorded ? shownOverviewLeadOf(*recorded, filter, progress)
                             : readShownOverviewLead(path, opened, layout, fileChannel, filter, progress));
                lead->shownAs = shownAs;
                kept = std::move(lead);
            }
            // The width may change while the columns are worked out; the newest one is delivered.
            for (int width = stripWidth_;; width = stripWidth_) {
                columns = overviewColumnsOf(*kept, width);
                if (stopping_ || width == stripWidth_) break;
            }
        }
        columns.shownAs = shownAs;
        if (stopping_) return;
        post([this, columns = std::move(columns), kept = std::move(kept)]() mutable {
            busy_ = false;
            // Only a lead read whole without error is kept; one with an empty shownAs holds the
            // values as recorded and also becomes recorded_ for later filtered requests.
            if (kept && !kept->stopped && kept->error.empty()) {
                if (kept->shownAs.empty()) recorded_ = kept;
                kept_ = std::move(kept);
            }
            if (onFinished) onFinished(std::move(columns));
        });
    });
}

}  // namespace velundia
