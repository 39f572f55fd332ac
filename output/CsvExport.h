#pragma once

#include "output/RecordingExport.h"
#include "recording/FrameSource.h"

#include <string>

namespace velundia {

// A CSV field as RFC 4180 quotes it: in double quotes, inner quotes doubled.
std::string csvQuoted(const std::string& text);

// A text cell as spreadsheets cannot take it for a formula: a leading apostrophe when it begins
// with = + - @, a tab or a carriage return, unless the whole cell is a plain decimal number
// ("-5", "+1.5"), which a spreadsheet reads as that number.
std::string csvTextCell(const std::string& text);

// Writes the stretch as CSV at path, in UTF-8: written as shown (a display filter on), first a
// line beginning with "#" that names each column's filters (the recording's band and the display
// filter, as EDF+ writes them: "II HP:30Hz LP:500Hz N:60Hz causal; V1 HP:0.05Hz LP:150Hz (as
// recorded)"); then a line `time_s` and the lead names (trailing
// spaces trimmed, control codes as spaces, as csvTextCell gives them, quoted), then one line per frame, lines ending in
// CRLF. When the recording's file ends before the stretch does (also while it is written), the
// lines end at its last whole frame and a line beginning with "#" says so; the caller learns it
// from source.framesHeld(). time_s is the frame's time
// from the start of the recording; values are millivolts by the channel's calibration, written
// with the fewest decimals that give back the raw sample exactly, or the raw integers when raw
// is set. No other text of the recording is written. False with a reason on failure or when
// progress says stop.
bool writeCsv(FrameSource& source, const RecordingExport& job, bool raw, const std::string& path,
              const ExportProgress& progress, std::string& error);

}  // namespace velundia
