#pragma once

#include "analysis/StudyCorrections.h"
#include "analysis/StudyResult.h"
#include "output/RecordingExport.h"
#include "readings/ReadingsFile.h"
#include "readings/TraceMarks.h"

#include <vector>

namespace velundia {

// The study analysis's marks as the traces show them, in frame order: each stimulus's label on the
// lead that shows it most (under the trace), each beat's A, H and V on the His lead (above it);
// those the reader accepted or corrected flagged so.
std::vector<TraceMark> studyTraceMarks(const analysis::StudyResult& result);

// The marks as an export's annotations, in frame order, each a moment at its frame:
// "study H on HIS d (program)" or "(reader)" for one the reader accepted or corrected.
// leads: each file channel's lead name (blanks at either end are left out).
std::vector<ExportAnnotation> studyMarkAnnotations(const std::vector<TraceMark>& marks,
                                                   const std::vector<std::string>& leads);

// The reader's corrections as the readings file keeps them, and back.
std::vector<StudyMarkCorrection> readingsCorrections(const analysis::StudyCorrections& corrections);
analysis::StudyCorrections studyCorrections(const std::vector<StudyMarkCorrection>& saved);

}  // namespace velundia
