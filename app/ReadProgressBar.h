#pragma once

#include "recording/ExportReader.h"

#include <cstdint>

class QProgressBar;

namespace velundia {

// The progress of a read that holds the event loop, on a progress bar: shown at the first
// report, painted from here but only as often as an eye can follow (a bar that paints itself at
// each new position took many times longer than a fast read itself), hidden when this goes.
class ReadProgressBar {
public:
    explicit ReadProgressBar(QProgressBar* bar) : bar_(bar) {}
    ~ReadProgressBar();
    ReadProgressBar(const ReadProgressBar&) = delete;
    ReadProgressBar& operator=(const ReadProgressBar&) = delete;

    // What the reader calls; valid while this lives.
    ReadProgress reporter();

private:
    QProgressBar* bar_;
    bool reading_ = false;
    int64_t paintedAt_ = 0;
};

}  // namespace velundia
