#pragma once

#include "output/RecordingExport.h"
#include "recording/FrameSource.h"

#include <string>

namespace velundia {

// A CSV field as RFC 4180 quotes it: in double quotes, inner quotes doubled.
std::string csvQuoted(const std::string& text);

// Writes the stretch as CSV at path: a line `time_s` and the lead names (trailing spaces
// trimmed, quoted), then one line per frame, lines ending in CRLF. time_s is the frame's time
// from the start of the recording; values are millivolts by the channel's calibration, written
// with the fewest decimals that give back the raw sample exactly, or the raw integers when raw
// is set. No other text of the recording is written. False with a reason on failure or when
// progress says stop.
bool writeCsv(FrameSource& source, const RecordingExport& job, bool raw, const std::string& path,
              const ExportProgress& progress, std::string& error);

}  // namespace velundia
