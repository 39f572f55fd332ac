/*
 * Decides which rows of the beats and protocol steps tables differ between two study results, and
 * whether the protocol summary differs. studyChanges first compares counts: when the beats, the
 * protocols or the total steps differ in number, every row of the new result counts as changed.
 * Otherwise beats are compared by index with sameBeatRow, and steps by a running row number over
 * the protocols in order, with sameProtocol deciding the summary flag.
 */
#include "analysis/StudyChanges.h"

#include <tuple>

namespace velundia::analysis {

namespace {

// The stimulus a beat names, as its row shows it: label and frame, or none.
std::tuple<bool, std::string, int64_t> stimulusShown(const StudyResult& r, const Beat& b) {
    // A negative or out-of-range index shows as no stimulus. Comparing label and frame rather than
    // index lets a beat whose stimulus index shifted still match.
    if (b.stimulus < 0 || static_cast<std::size_t>(b.stimulus) >= r.stimuli.size()) return {false, {}, 0};
    const Stimulus& s = r.stimuli[static_cast<std::size_t>(b.stimulus)];
    return {true, s.label, s.frame};
}

bool sameStep(const ProtocolStep& x, const ProtocolStep& y) {
    return x.clMs == y.clMs && x.s1s2Ms == y.s1s2Ms && x.couplingsMs == y.couplingsMs && x.a1a2Ms == y.a1a2Ms &&
           x.a2h2Ms == y.a2h2Ms && x.h1h2Ms == y.h1h2Ms && x.v1v2Ms == y.v1v2Ms && x.h2v2Ms == y.h2v2Ms &&
           x.atrialCapture == y.atrialCapture && x.avConduction == y.avConduction && x.hpConduction == y.hpConduction &&
           x.stimuli == y.stimuli && x.conducted == y.conducted && x.ventricularCapture == y.ventricularCapture &&
           x.retrogradeConduction == y.retrogradeConduction && x.vaMs == y.vaMs;
}

}  // namespace

bool sameProtocol(const Protocol& x, const Protocol& y) {
    // The jump lists are compared entry by entry before the scalar fields.
    if (x.jumps.size() != y.jumps.size()) return false;
    for (std::size_t k = 0; k < x.jumps.size(); ++k)
        if (x.jumps[k].s1s2Ms != y.jumps[k].s1s2Ms || x.jumps[k].a2h2IncreaseMs != y.jumps[k].a2h2IncreaseMs)
            return false;
    return x.kind == y.kind && x.site == y.site && x.ventricular == y.ventricular && x.driveClMs == y.driveClMs &&
           x.extrastimuli == y.extrastimuli && x.steps.size() == y.steps.size() && x.atrialErpMs == y.atrialErpMs &&
           x.avNodalErpMs == y.avNodalErpMs && x.avNodalFrpMs == y.avNodalFrpMs &&
           x.hisPurkinjeErpMs == y.hisPurkinjeErpMs && x.ventricularErpMs == y.ventricularErpMs &&
           x.vaBlockMs == y.vaBlockMs;
}

bool sameBeatRow(const StudyResult& before, std::size_t k, const StudyResult& after) {
    const Beat& x = before.beats[k];
    const Beat& y = after.beats[k];
    return x.a == y.a && x.h == y.h && x.v == y.v && x.qrsOnset == y.qrsOnset && x.ahMs == y.ahMs && x.hvMs == y.hvMs &&
           x.aaMs == y.aaMs && x.vvMs == y.vvMs && x.saMs == y.saMs && x.svMs == y.svMs &&
           x.byReader.a == y.byReader.a && x.byReader.h == y.byReader.h && x.byReader.v == y.byReader.v &&
           stimulusShown(before, x) == stimulusShown(after, y);
}

StudyChanges studyChanges(const StudyResult& before, const StudyResult& after) {
    StudyChanges c;
    std::size_t stepsBefore = 0, stepsAfter = 0;
    for (const Protocol& p : before.protocols) stepsBefore += p.steps.size();
    for (const Protocol& p : after.protocols) stepsAfter += p.steps.size();
    // Equal totals are needed below, because beats are paired by index and steps by their position
    // across protocols.
    if (before.beats.size() != after.beats.size() || stepsBefore != stepsAfter ||
        before.protocols.size() != after.protocols.size()) {
        c.rows = true;
        c.protocols = true;
        for (std::size_t k = 0; k < after.beats.size(); ++k) c.beats.push_back(k);
        for (std::size_t k = 0; k < stepsAfter; ++k) c.steps.push_back(k);
        return c;
    }
    for (std::size_t k = 0; k < after.beats.size(); ++k)
        if (!sameBeatRow(before, k, after)) c.beats.push_back(k);
    // row numbers the steps across all protocols, as the steps table lists them.
    std::size_t row = 0;
    for (std::size_t n = 0; n < after.protocols.size(); ++n) {
        const Protocol& x = before.protocols[n];
        const Protocol& y = after.protocols[n];
        // A step's row shows its protocol's kind, site and drive; its other numbers the summary.
        const bool same = x.kind == y.kind && x.site == y.site && x.ventricular == y.ventricular &&
                          x.driveClMs == y.driveClMs && x.steps.size() == y.steps.size();
        // Once set by any protocol that differs, the flag stays set.
        c.protocols = c.protocols || !sameProtocol(x, y);
        for (std::size_t k = 0; k < y.steps.size(); ++k, ++row)
            if (!same || !sameStep(x.steps[k], y.steps[k])) c.steps.push_back(row);
    }
    return c;
}

}  // namespace velundia::analysis
