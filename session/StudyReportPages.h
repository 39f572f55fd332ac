#pragma once

#include "analysis/StudyResult.h"
#include "filter/FilterDesign.h"

#include <QByteArray>

#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace velundia {

struct StudyReportNames {
    const std::vector<std::string>& leads;     // each file channel's lead name
    const std::vector<LeadFilter>& filters;    // each file channel's display filter; empty: none on
};

// The study analysis's pages: the summary with the refractory periods and jumps, the AV nodal
// conduction curves (A2H2 and H1H2 against A1A2, the AV nodal ERP and the jumps marked), the
// protocol steps, then the beats, on as many pages as they need. The painter has begun on a
// fresh page of device; drawn at 300 dots an inch, scaled to the device's resolution, inside the
// device's page. fileName names the recording's file; empty (a de-identified report) it is not
// named. False when the painter is not active.
bool drawStudyReportPages(QPainter& painter, QPagedPaintDevice& device, const analysis::StudyResult& result,
                          const StudyReportNames& names, const std::string& fileName);

// The same pages as a PDF of their own (A4, Qt's PDF engine, into memory). False when the engine
// cannot paint.
bool studyReportPdf(const analysis::StudyResult& result, const StudyReportNames& names, const std::string& fileName,
                    QByteArray& pdf);

}  // namespace velundia
