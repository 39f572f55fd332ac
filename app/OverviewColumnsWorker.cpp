#include "app/OverviewColumnsWorker.h"

#include "filter/ShownBytes.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <utility>

namespace velundia {

OverviewColumnsWorker::OverviewColumnsWorker(QObject* context) : context_(context) {}

OverviewColumnsWorker::~OverviewColumnsWorker() { stop(); }

void OverviewColumnsWorker::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    stopping_ = false;
    ++generation_;  // results still on their way belong to no request now
    busy_ = false;
}

void OverviewColumnsWorker::wait() {
    if (thread_.joinable()) thread_.join();
}

void OverviewColumnsWorker::request(const std::string& path, const FileIdentity& opened, const SectionLayout& layout,
                                    int32_t fileChannel, int stripWidth, const FilterDesign& filter,
                                    const std::string& shownAs) {
    if (busy_ && path == path_ && fileChannel == fileChannel_ && stripWidth == stripWidth_ &&
        totalSamples_ == layout.totalSamples && shownAs == shownAs_)
        return;
    stop();
    path_ = path;
    fileChannel_ = fileChannel;
    stripWidth_ = stripWidth;
    shownAs_ = shownAs;
    totalSamples_ = layout.totalSamples;
    busy_ = true;
    const int generation = generation_;
    thread_ = std::thread([this, path, opened, layout, fileChannel, stripWidth, generation, filter, shownAs] {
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
            const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
            if (percent != lastPercent) {
                lastPercent = percent;
                post([this, done, total] {
                    if (onProgress) onProgress(done, total);
                });
            }
            return !stopping_.load();
        };
        OverviewColumns columns =
            computeShownOverviewColumns(path, opened, layout, fileChannel, stripWidth, filter, progress);
        columns.shownAs = shownAs;
        if (stopping_) return;
        post([this, columns = std::move(columns)]() mutable {
            busy_ = false;
            if (onFinished) onFinished(std::move(columns));
        });
    });
}

}  // namespace velundia
