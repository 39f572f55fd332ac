#pragma once

#include "recording/LeadSettings.h"
#include "recording/Recording.h"
#include "view/Canvas.h"
#include "view/RenderInputs.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

namespace velundia {

// Draws the TraceSurface completely from its inputs, changing none of them: black, the shown
// leads in display-slot order, each at its slot's row centre (leads.position in move mode,
// else rowCentre), the ruler; or, while the twelve-lead switch is on, the twelve-lead sheet.
// A lead's trace stops at its last stored sample; it never reads outside its row.
void DrawTraces(Canvas& traceSurface, const RenderInputs& in);

// Outside move mode and off the sheet, writes the row centre of every display slot in use into
// leads.position: the rows laid out by the renderer, which move mode starts from.
void StoreRowCentres(LeadSettings& leads, const Recording& recording, const ViewControls& controls);

// The drawing step RenderTraces: StoreRowCentres, then DrawTraces.
void RenderTraces(Canvas& traceSurface, const Recording& recording, LeadSettings& leads,
                  const ViewSettings& settings, const ViewControls& controls);

}  // namespace velundia
