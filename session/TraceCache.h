#pragma once

#include "recording/LeadSettings.h"
#include "recording/Recording.h"
#include "view/RasterSurface.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

#include <optional>

namespace velundia {

// Where the traces last rendered are. A scroll step draws them straight into the trace box and
// puts the measurements on them, so the TraceSurface is drawn from the kept inputs only when
// something reads it (the rubber band, the hover, Copy, the picture export).
//
//   nothing   --drewIntoSurface-->  surface holds them
//   any       --drewIntoBox(in)-->  box holds them alone, surface pending
//   box alone --takeBoxAlone-->     (true once) the measurements go on them; box no longer alone
//   any       --boxDrawnOn-->       box no longer alone (someone composes on it)
//   pending   --surface()-->        surface holds them
class TraceCache {
public:
    struct Inputs {
        LeadSettings leads;
        ViewSettings settings;
        ViewControls controls;
    };

    // New surfaces: nothing drawn on any of them.
    void rebuilt(std::unique_ptr<RasterSurface> surface);
    // The traces were drawn into the TraceSurface itself.
    void drewIntoSurface();
    // The traces were drawn into the trace box from in; the TraceSurface waits for a reader.
    void drewIntoBox(Inputs in);
    // Whether the box still shows the traces alone; after this it no longer does.
    bool takeBoxAlone();
    // Something else is drawn on the box from now on.
    void boxDrawnOn() { boxAlone_ = false; }
    // The TraceSurface with the traces last rendered, drawn now when they are pending.
    RasterSurface& surface(const Recording& recording);
    // The TraceSurface as it is, nothing drawn (null before the first rebuild).
    RasterSurface* raw() const { return surface_.get(); }
    bool pending() const { return pending_.has_value(); }

private:
    std::unique_ptr<RasterSurface> surface_;
    std::optional<Inputs> pending_;
    bool boxAlone_ = false;
};

}  // namespace velundia
