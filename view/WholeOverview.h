#pragma once

#include "recording/LeadSettings.h"
#include "recording/OverviewColumns.h"
#include "recording/Recording.h"
#include "view/Canvas.h"
#include "view/ViewControls.h"

namespace velundia {

// The overview strip over the whole recording. The loaded section is drawn as RenderOverview
// draws the store (with the first section, stroke for stroke the same); the rest of the file
// comes from the lead's columns, one vertical stroke per pixel from the smallest to the largest
// sample there, joined to the column before. Without columns of this lead, strip width and
// recording (not yet computed), only the loaded section is drawn.
void RenderWholeOverview(Canvas& overviewSurface, const Recording& recording, const LeadSettings& leads,
                         const ViewControls& controls, const OverviewColumns* columns);

// Whether the strip needs the file's columns at all: only when the store does not hold the
// whole recording.
bool overviewNeedsColumns(const Recording& recording);

}  // namespace velundia
