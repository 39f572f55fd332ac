#pragma once

#include "interaction/Measurement.h"
#include "interaction/Overlay.h"

namespace velundia {

constexpr double HitTolerance = 2.0;

// Part of a measurement under the pointer (ends before bar, first end before second;
// strict bounds), with H the trace-box height.
MeasurementPart hitTest(const Measurement& m, int x, int y, int traceHeight);

// Hover test, drag and highlighted overlay, used whenever the divider is not armed.
// Ends with the traces and all measurements copied to the trace box.
void TrackMeasurementEdit(MeasurementList& list, int x, int y, const OverlayScene& scene);

// A measurement being dragged stands, with both its marks, in the view it is edited in: it
// reads its start from that view's first frame (viewFirstFrame, in file frames) from now on,
// not from the view it was made in, and belongs to the section loaded (sectionStart).
void dateDraggedMeasurement(MeasurementList& list, int32_t viewFirstFrame, int64_t sectionStart);

}  // namespace velundia
