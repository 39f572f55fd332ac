/*
 * Tracks where the last rendered traces are. rebuilt and drewIntoSurface clear any pending inputs,
 * drewIntoBox keeps them so that surface() can draw the TraceSurface later, and takeBoxAlone
 * reports the box's state only once.
 */
#include "session/TraceCache.h"

#include "view/TraceRenderer.h"

namespace velundia {

void TraceCache::rebuilt(std::unique_ptr<RasterSurface> surface) {
    surface_ = std::move(surface);
    pending_.reset();
    boxAlone_ = false;
}

void TraceCache::drewIntoSurface() {
    pending_.reset();
    boxAlone_ = false;
}

void TraceCache::drewIntoBox(Inputs in) {
    pending_ = std::move(in);
    boxAlone_ = true;
}

bool TraceCache::takeBoxAlone() {
    const bool alone = boxAlone_;
    boxAlone_ = false;
    return alone;
}

RasterSurface& TraceCache::surface(const Recording& recording) {
    if (pending_) {
        // Draws the current recording with the inputs kept at the time of the box render; surface_
        // must not be null here.
        DrawTraces(*surface_, RenderInputs{recording, pending_->leads, pending_->settings, pending_->controls});
        pending_.reset();
    }
    return *surface_;
}

}  // namespace velundia
