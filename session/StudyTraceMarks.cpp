/*
 * Turns the study analysis's results into marks on the traces and then into an export's
 * annotations, and carries the reader's corrections between the analysis and the readings file.
 * studyTraceMarks gathers the stimuli and beat points into one list sorted by frame.
 * studyMarkAnnotations turns that list into text, and the two correction functions convert in each
 * direction through the mark kind's name.
 */
#include "session/StudyTraceMarks.h"

#include <algorithm>

namespace velundia {

std::vector<TraceMark> studyTraceMarks(const analysis::StudyResult& result) {
    std::vector<TraceMark> marks;
    for (const analysis::Stimulus& s : result.stimuli)
        if (s.lead >= 0) marks.push_back({s.frame, s.lead, s.label.empty() ? "S" : s.label, true, s.byReader});
    // Beat points are placed only when a His lead is known, since they sit on that lead.
    if (result.hisLead >= 0)
        for (const analysis::Beat& b : result.beats) {
            if (b.a) marks.push_back({*b.a, result.hisLead, "A", false, b.byReader.a});
            if (b.h) marks.push_back({*b.h, result.hisLead, "H", false, b.byReader.h});
            if (b.v) marks.push_back({*b.v, result.hisLead, "V", false, b.byReader.v});
        }
    // A stable sort keeps the insertion order at equal frames: stimuli before beat points, and A
    // before H before V.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const TraceMark& x, const TraceMark& y) { return x.frame < y.frame; });
    return marks;
}

std::vector<ExportAnnotation> studyMarkAnnotations(const std::vector<TraceMark>& marks,
                                                   const std::vector<std::string>& leads) {
    std::vector<ExportAnnotation> notes;
    for (const TraceMark& m : marks) {
        std::string lead = m.fileChannel >= 0 && m.fileChannel < static_cast<int>(leads.size())
                               ? leads[static_cast<std::size_t>(m.fileChannel)]
                               : std::string();
        // Trims spaces at both ends. An all-blank name becomes empty, and the " on" part is then
        // left out.
        lead.erase(0, lead.find_first_not_of(' '));
        lead.erase(lead.find_last_not_of(' ') + 1);
        notes.push_back(
            {m.frame, 0,
             "study " + m.text + (lead.empty() ? "" : " on " + lead) + (m.byReader ? " (reader)" : " (program)")});
    }
    return notes;
}

std::vector<StudyMarkCorrection> readingsCorrections(const analysis::StudyCorrections& corrections) {
    std::vector<StudyMarkCorrection> out;
    for (const analysis::StudyCorrection& c : corrections.all())
        out.push_back({analysis::markKindName(c.kind), c.found, c.frame});
    return out;
}

analysis::StudyCorrections studyCorrections(const std::vector<StudyMarkCorrection>& saved) {
    analysis::StudyCorrections out;
    for (const StudyMarkCorrection& c : saved) {
        analysis::MarkKind kind = analysis::MarkKind::A;
        // A correction whose mark name is not recognised is dropped.
        if (analysis::markKindFromName(c.mark, kind)) out.add({kind, c.found, c.frame});
    }
    return out;
}

}  // namespace velundia
