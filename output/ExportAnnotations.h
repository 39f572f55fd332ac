#pragma once

#include "output/RecordingExport.h"

#include <cstdint>
#include <vector>

namespace velundia {

// The one rule every output's annotations follow (EDF+, each object of a DICOM EP series, the
// DICOM twelve-lead ECG). An annotation covers frames sample .. sample + durationSamples, both
// included (a kept interval from its first to its last frame, a marker its one frame). It
// belongs to an output of frames [from, to) when it covers at least one of them. One that
// reaches past either end is clipped to them: it begins at the first of them it covers, its
// duration runs to the last of them it covers (so onset + duration is that frame's time), and
// its text says so (" (clipped at start)", " (clipped at end)", " (clipped at both ends)"),
// the rest of the text (the interval's label and whole length) left as it was. The result keeps
// the order of notes.
std::vector<ExportAnnotation> annotationsWithin(const std::vector<ExportAnnotation>& notes, int64_t from, int64_t to);

}  // namespace velundia
