// A correction changes only the rows it touches: the rows studyChanges names, written again over
// what the tables showed before, give the tables of the result corrected in full.
#include "analysis/StudyAnalysis.h"
#include "analysis/StudyChanges.h"
#include "analysis/StudyCorrections.h"
#include "tests/analysis/StudyFrames.h"
#include "tools/SeededRandom.h"
#include "tools/SyntheticStudy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace velundia {
namespace {

using analysis::MarkKind;
using analysis::StudyResult;

// An absent value prints as an empty string, so a row tells "no value" apart from zero; a present
// one prints with the stream's default precision, so 130.5 gives "130.5".
std::string text(const std::optional<double>& v) {
    std::ostringstream out;
    if (v) out << *v;
    return out.str();
}

// Frames print exactly through to_string; an absent frame prints nothing, as with the intervals.
std::string text(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string(); }

// The rows as the tables show them, written out here and not by the code under test.
std::vector<std::string> beatRows(const StudyResult& r) {
    std::vector<std::string> rows;
    for (const analysis::Beat& b : r.beats) {
        // The "|" between fields keeps neighbouring values from running together; the three reader
        // flags, in A, H, V order, are joined into one run of digits at the end.
        std::string row = text(b.a) + "|" + text(b.h) + "|" + text(b.v) + "|" + text(b.qrsOnset) + "|" + text(b.ahMs) +
                          "|" + text(b.hvMs) + "|" + text(b.aaMs) + "|" + text(b.vvMs) + "|" + text(b.saMs) + "|" +
                          text(b.svMs) + "|" + std::to_string(b.byReader.a) + std::to_string(b.byReader.h) +
                          std::to_string(b.byReader.v);
        // A negative stimulus index means no stimulus paced the beat; otherwise the row ends with
        // the stimulus's label and frame, such as "|S2 at 5600", so a change of pacing stimulus
        // shows in the row.
        if (b.stimulus >= 0)
            row += "|" + r.stimuli[static_cast<std::size_t>(b.stimulus)].label + " at " +
                   std::to_string(r.stimuli[static_cast<std::size_t>(b.stimulus)].frame);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> stepRows(const StudyResult& r) {
    std::vector<std::string> rows;
    // Steps are flattened across protocols in order, so a step's row index also counts the steps
    // of earlier protocols; each row repeats its protocol's kind, site and drive cycle length.
    for (const analysis::Protocol& p : r.protocols)
        for (const analysis::ProtocolStep& s : p.steps)
            rows.push_back(p.kind + "|" + std::to_string(p.site) + "|" + text(std::optional<double>(p.driveClMs)) +
                           "|" + text(s.clMs) + "|" + text(s.s1s2Ms) + "|" + text(s.a1a2Ms) + "|" + text(s.a2h2Ms) +
                           "|" + text(s.h1h2Ms) + "|" + text(s.v1v2Ms) + "|" + text(s.h2v2Ms) + "|" +
                           std::to_string(s.atrialCapture) + std::to_string(s.avConduction) +
                           std::to_string(s.hpConduction) + std::to_string(s.ventricularCapture) + "|" + text(s.vaMs));
    return rows;
}

// The study is synthesized, its frames built and the whole analysis run; a failed analysis records
// a test failure with its message but still returns the result as filled.
StudyResult analysedStudy(const cli::StudyOptions& options) {
    const cli::SyntheticStudy study = cli::synthesizeStudy(options);
    testing::BuiltFrames frames(study.file);
    StudyResult found;
    std::string error;
    EXPECT_TRUE(analysis::analyseStudy(frames, testing::studyInput(study.file, options.rate), found, error)) << error;
    return found;
}

// The beat index of the S2 of the step with that coupling.
std::size_t s2Beat(const StudyResult& r, double s1s2) {
    // Beats are scanned in order and the first one whose stimulus is labelled S2, with a coupling
    // within 1 ms of the one asked for, is returned: 400.4 matches 400 but 401 does not.
    for (std::size_t k = 0; k < r.beats.size(); ++k) {
        const int s = r.beats[k].stimulus;
        if (s >= 0 && r.stimuli[static_cast<std::size_t>(s)].label == "S2" &&
            std::abs(*r.stimuli[static_cast<std::size_t>(s)].couplingMs - s1s2) < 1)
            return k;
    }
    // With no match the failure is recorded and beat 0 is returned, so the test can go on.
    ADD_FAILURE() << "no S2 at " << s1s2;
    return 0;
}

// Corrections pile up across the cases: each case corrects the result shown after the one before,
// applies all corrections so far to the found result, and patches only the named rows of the kept
// tables, which must then equal tables built from scratch.
TEST(StudyChanges, TheRowsNamedWrittenOverTheTablesBeforeGiveTheCorrectedTables) {
    const StudyResult found = analysedStudy(cli::StudyOptions{});
    analysis::StudyCorrections corrections;
    StudyResult shown = found;
    // These copies stand for the tables on screen; they are only patched, and rebuilt whole only
    // when changes.rows asks for it.
    std::vector<std::string> beats = beatRows(shown), steps = stepRows(shown);
    struct Case {
        const char* what;
        MarkKind kind;
        int beat;    // -1: a stimulus (the S2 of the 400 ms step)
        int64_t by;  // frames moved; 0: accepted
        bool remove;
        std::size_t maxBeats, maxSteps;  // the rows it may change at most; 0: any
    };
    // Both indexes come from the uncorrected result and serve every case; the V case takes the
    // beat three before the 400 ms S2.
    const std::size_t h400 = s2Beat(found, 400), h300 = s2Beat(found, 300);
    const Case cases[] = {
        {"the H of an S2 moved 6 ms later", MarkKind::H, static_cast<int>(h400), 6, false, 1, 1},
        {"the same H back 2 ms", MarkKind::H, static_cast<int>(h400), -2, false, 1, 1},
        {"the A of the S2 at 300 accepted", MarkKind::A, static_cast<int>(h300), 0, false, 2, 0},
        {"the A of the S2 at 300 moved", MarkKind::A, static_cast<int>(h300), 3, false, 2, 1},
        {"a V of a drive beat moved", MarkKind::V, static_cast<int>(h400) - 3, 4, false, 2, 0},
        {"an H removed", MarkKind::H, static_cast<int>(h300) - 2, 0, true, 1, 0},
        {"a stimulus moved", MarkKind::Stimulus, -1, 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<int64_t> at;
        if (c.kind == MarkKind::Stimulus) {
            // The stimulus case moves the stimulus that paced the 400 ms S2's beat, read from the
            // current shown result.
            at = shown.stimuli[static_cast<std::size_t>(shown.beats[h400].stimulus)].frame;
        } else {
            const analysis::Beat& b = shown.beats[static_cast<std::size_t>(c.beat)];
            at = c.kind == MarkKind::A ? b.a : c.kind == MarkKind::H ? b.h : b.v;
        }
        ASSERT_TRUE(at);
        // A removal asks for no frame; otherwise the mark moves by the case's frames, and a shift
        // of 0 leaves it in place, which accepts it.
        const std::optional<int64_t> to = c.remove ? std::nullopt : std::optional<int64_t>(*at + c.by);
        // The mark's frame comes from shown, so correct is given what the tables show now, not
        // what was found.
        ASSERT_TRUE(corrections.correct(shown, c.kind, at, to));
        // All the corrections are applied afresh to the untouched found result, never to shown.
        const StudyResult corrected = analysis::applyCorrections(found, corrections);
        const analysis::StudyChanges changes = analysis::studyChanges(shown, corrected);
        EXPECT_TRUE(changes.any());
        // When rows is set, both tables are rebuilt whole; otherwise only the named indexes are
        // copied over from the full rebuild.
        if (changes.rows) {
            beats = beatRows(corrected);
            steps = stepRows(corrected);
        } else {
            const std::vector<std::string> allBeats = beatRows(corrected), allSteps = stepRows(corrected);
            for (const std::size_t k : changes.beats) beats[k] = allBeats[k];
            for (const std::size_t k : changes.steps) steps[k] = allSteps[k];
            // A bound of 0 checks nothing; the H of the 400 ms S2 moved 6 ms, for one, may name at
            // most one beat row and one step row.
            if (c.maxBeats) {
                EXPECT_LE(changes.beats.size(), c.maxBeats);
            }
            if (c.maxSteps) {
                EXPECT_LE(changes.steps.size(), c.maxSteps);
            }
        }
        // This holds in both branches: a row that changed without being named leaves a stale copy
        // and fails here.
        EXPECT_EQ(beats, beatRows(corrected));
        EXPECT_EQ(steps, stepRows(corrected));
        // The summary's numbers: said to have changed whenever they did.
        if (!changes.protocols) {
            // With protocols false, each protocol's AV nodal ERP and number of jumps must equal
            // those shown, compared by position.
            for (std::size_t n = 0; n < corrected.protocols.size(); ++n) {
                EXPECT_EQ(corrected.protocols[n].avNodalErpMs, shown.protocols[n].avNodalErpMs);
                EXPECT_EQ(corrected.protocols[n].jumps.size(), shown.protocols[n].jumps.size());
            }
        }
        // The next case corrects against this result, as a reader would once the screen has been
        // updated.
        shown = corrected;
    }
    // Nothing corrected again: nothing changes.
    EXPECT_FALSE(analysis::studyChanges(shown, analysis::applyCorrections(found, corrections)).any());
}

// Everything a result holds, written out here, so that two results compare whole.
std::string everything(const StudyResult& r) {
    // Besides the rows of both tables, this writes the stimuli, trains, earliest V, the at
    // positions, the protocol summaries, jumps and step counts, so equal strings mean two results
    // agree in all of these.
    std::ostringstream out;
    for (const analysis::Stimulus& s : r.stimuli)
        out << "S" << s.frame << "," << s.lead << "," << s.label << "," << s.train << "," << text(s.couplingMs) << ","
            << s.byReader << ";";
    for (const analysis::Train& t : r.trains)
        out << "T" << t.first << "," << t.driveCount << "," << t.extraCount << "," << t.site << "," << t.clMs << ";";
    for (const analysis::Beat& b : r.beats)
        out << "B" << text(b.earliestV) << "," << b.stimulus << "," << text(b.at.a) << "," << text(b.at.h) << ","
            << text(b.at.v) << "," << text(b.at.earliestV) << ";";
    for (const std::string& row : beatRows(r)) out << row << ";";
    for (const analysis::Protocol& p : r.protocols) {
        out << "P" << p.kind << p.site << p.ventricular << p.driveClMs << p.extrastimuli << text(p.atrialErpMs)
            << text(p.avNodalErpMs) << text(p.avNodalFrpMs) << text(p.hisPurkinjeErpMs) << text(p.ventricularErpMs)
            << text(p.vaBlockMs) << ";";
        for (const analysis::Jump& j : p.jumps) out << "J" << j.s1s2Ms << "," << j.a2h2IncreaseMs << ";";
        for (const analysis::ProtocolStep& s : p.steps) {
            out << "s" << s.train << "," << s.stimuli << "," << s.conducted << "," << s.retrogradeConduction << ",";
            for (const double c : s.couplingsMs) out << c << ",";
        }
    }
    for (const std::string& row : stepRows(r)) out << row << ";";
    return out.str();
}

// Marks moved and accepted one after the other, in place, give what the corrections applied in
// full give, and name every row that changed; only a move that would reorder the beats or change a
// beat's stimulus is left to the full application.
TEST(StudyChanges, AMarkMovedInPlaceEqualsTheCorrectionsAppliedInFull) {
    // Default options give the atrial study; the ventricular one paces from "RVA d" at a rate of
    // 2000, and the third uses the incremental kind.
    cli::StudyOptions atrial, ventricular, incremental;
    ventricular.stimLead = "RVA d";
    ventricular.rate = 2000;
    incremental.kind = cli::StudyKind::Incremental;
    for (const cli::StudyOptions& options : {atrial, ventricular, incremental}) {
        SCOPED_TRACE(options.stimLead + " at " + std::to_string(options.rate));
        const StudyResult found = analysedStudy(options);
        ASSERT_FALSE(found.beats.empty());
        analysis::StudyCorrections corrections;
        StudyResult shown = found;
        // Seed 7 makes every run pick the same beats, marks and shifts, so a move number given in
        // a failure can be reproduced.
        SeededRandom random(7);
        // inPlace counts the moves moveMark took on; moves counts every correction made.
        int inPlace = 0, moves = 0;
        // Half of them on the beats of the extrastimuli, whose marks the steps, curves and
        // refractory periods read.
        std::vector<std::size_t> extra;
        for (std::size_t k = 0; k < shown.beats.size(); ++k)
            if (const int st = shown.beats[k].stimulus;
                st >= 0 && shown.stimuli[static_cast<std::size_t>(st)].label == "S2")
                extra.push_back(k);
        for (int tries = 0; tries < 150; ++tries) {
            // Odd tries take a beat paced by an S2 when there is one; even tries, and every try
            // when there is none, take any beat.
            const std::size_t pick =
                tries % 2 && !extra.empty() ? extra[random.below(extra.size())] : random.below(shown.beats.size());
            const analysis::Beat& b = shown.beats[pick];
            const MarkKind kinds[] = {MarkKind::A, MarkKind::H, MarkKind::V};
            const MarkKind kind = kinds[random.below(3)];
            const std::optional<int64_t> at = kind == MarkKind::A ? b.a : kind == MarkKind::H ? b.h : b.v;
            // A beat without the chosen mark is skipped and is not counted as a move.
            if (!at) continue;
            ++moves;
            // Up to 8 frames either way; a third of them accepted where they stand.
            const int64_t to = *at + (random.below(3) == 0 ? 0 : static_cast<int64_t>(random.below(17)) - 8);
            ASSERT_TRUE(corrections.correct(shown, kind, at, to));
            const StudyResult full = analysis::applyCorrections(found, corrections);
            // moveMark edits its own copy, so shown stays the before-picture that studyChanges
            // compares with full.
            StudyResult moved = shown;
            // No value means moveMark declined the move; then only the full result is carried on.
            const std::optional<analysis::StudyChanges> changes = analysis::moveMark(moved, kind, *at, to);
            if (changes) {
                ++inPlace;
                // The whole result must match, not only the table rows.
                ASSERT_EQ(everything(moved), everything(full)) << "move " << tries;
                // Every row that differs is named.
                const analysis::StudyChanges differ = analysis::studyChanges(shown, full);
                for (const std::size_t k : differ.beats)
                    EXPECT_NE(std::find(changes->beats.begin(), changes->beats.end(), k), changes->beats.end())
                        << "beat row " << k;
                for (const std::size_t k : differ.steps)
                    EXPECT_NE(std::find(changes->steps.begin(), changes->steps.end(), k), changes->steps.end())
                        << "step row " << k;
                // A summary change seen by studyChanges must be flagged by moveMark too; a flag
                // without a change passes.
                EXPECT_TRUE(!differ.protocols || changes->protocols);
                // One mark moved in place may touch at most three beat rows and two step rows.
                EXPECT_LE(changes->beats.size(), 3u);
                EXPECT_LE(changes->steps.size(), 2u);
            }
            // The next try starts from the fully applied result, whether or not the move went in
            // place.
            shown = full;
        }
        // At least eight moves in ten must go in place, with integer division rounding the bound
        // down: 75 moves need 60.
        EXPECT_GE(inPlace, moves * 8 / 10) << "moved in place of " << moves;
    }
}

}  // namespace
}  // namespace velundia
