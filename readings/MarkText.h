#pragma once

#include "interaction/SamplingRate.h"
#include "output/RecordingExport.h"
#include "readings/EventMarks.h"

#include <string>
#include <vector>

namespace velundia {

// How a mark reads in the markers window, the copied text and the exports: a marker by its
// text ("marker" when it has none), a kept interval by its label and length ("AH 55.0 ms",
// "interval 55.0 ms").
std::string markDescription(const EventMark& mark, MilliRate rate);

// The copied markers: the line "time_s\ttext", then one line per mark (the time of its first
// frame in seconds with three decimals, its description), each ending in a newline.
std::string markTableText(const std::vector<EventMark>& marks, MilliRate rate);

// The marks as an export's annotations: a marker at its frame, a kept interval over its frames.
// Without typedTexts, a text the user typed is left out (exportedMarkText): the marker reads
// "marker", the interval "interval 55.0 ms"; the standard interval names stay.
std::vector<ExportAnnotation> markAnnotations(const std::vector<EventMark>& marks, MilliRate rate,
                                              bool typedTexts = true);

// A file's annotation as a mark: the mark whose description the text is (so an export's
// "AH 55.0 ms" over its frames reads back as the interval labelled AH, "marker" as a marker
// without text), else the text as it stands.
EventMark markFromAnnotation(int64_t frame, int64_t length, const std::string& text, MilliRate rate);

}  // namespace velundia
