#pragma once

#include "recording/LeadSettings.h"
#include "recording/Recording.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

namespace velundia {

// What every picture is drawn from, read-only: the store, the per-lead settings, the global
// view settings and the values held by controls. The screen's renderers and the printed page
// take the same struct; none of them changes any of it.
struct RenderInputs {
    const Recording& recording;
    const LeadSettings& leads;
    const ViewSettings& settings;
    const ViewControls& controls;
};

}  // namespace velundia
