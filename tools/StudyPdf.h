#pragma once

#include "analysis/StudyResult.h"
#include "tools/StudyTables.h"

#include <QByteArray>

#include <string>

namespace velundia::cli {

// The study analysis as a PDF (A4, Qt's PDF engine, into memory): the summary with the refractory
// periods and jumps, the AV nodal conduction curves (A2H2 and H1H2 against A1A2, the AV nodal ERP
// and the jumps marked), the protocol steps, then the beats, on as many pages as they need.
// False when the engine cannot paint.
bool studyPdf(const analysis::StudyResult& result, const StudyTableNames& names, const std::string& fileName,
              QByteArray& pdf);

}  // namespace velundia::cli
