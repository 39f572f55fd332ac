#pragma once

#include "analysis/StudyResult.h"
#include "session/StudyReportPages.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace velundia::cli {

using StudyTableNames = StudyReportNames;  // the lead names and display filters

// The analysis as JSON (docs/study-analysis.md): frames from the file's first frame, times in
// ms, null where a value is absent.
void writeStudyJson(std::ostream& out, const analysis::StudyResult& result, const StudyTableNames& names,
                    const std::string& file);

// The beats table, then the protocol steps table, each under a line naming it.
void writeStudyCsv(std::ostream& out, const analysis::StudyResult& result, const StudyTableNames& names);

}  // namespace velundia::cli
