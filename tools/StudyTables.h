#pragma once

#include "analysis/StudyResult.h"
#include "filter/FilterDesign.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace velundia::cli {

struct StudyTableNames {
    const std::vector<std::string>& leads;     // each file channel's lead name
    const std::vector<LeadFilter>& filters;    // each file channel's display filter; empty: none on
};

// The analysis as JSON (docs/study-analysis.md): frames from the file's first frame, times in
// ms, null where a value is absent.
void writeStudyJson(std::ostream& out, const analysis::StudyResult& result, const StudyTableNames& names,
                    const std::string& file);

// The beats table, then the protocol steps table, each under a line naming it.
void writeStudyCsv(std::ostream& out, const analysis::StudyResult& result, const StudyTableNames& names);

}  // namespace velundia::cli
