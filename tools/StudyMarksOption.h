#pragma once

#include "output/RecordingExport.h"
#include "recording/ChannelRecord.h"
#include "recording/FrameSource.h"

#include <iosfwd>
#include <optional>
#include <vector>

namespace velundia {
class ViewSession;
}

namespace velundia::cli {

class CommandLine;

// --study-marks of export: the study analysis's marks (stimuli, A, H and V on the His lead, the
// reader's corrections of --readings applied) as annotations of the EDF+ or DICOM output. Off
// unless given.
void addStudyMarksOption(CommandLine& line);

// With --study-marks: analyses the whole recording as the export reads it (frames, as recorded
// or through the display filters) and adds its marks to the job's annotations (the one
// annotation rule then keeps those of the frames written). ExitFileProblem after a one-line
// reason when the study cannot be analysed (no His lead); nothing when fine or not given.
std::optional<int> addStudyMarks(const CommandLine& line, const ViewSession& session,
                                 const std::vector<ChannelRecord>& channels, FrameSource& frames, RecordingExport& job,
                                 std::ostream& err);

}  // namespace velundia::cli
