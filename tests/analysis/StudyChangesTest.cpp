// A correction changes only the rows it touches: the rows studyChanges names, written again over
// what the tables showed before, give the tables of the result corrected in full.
#include "analysis/StudyAnalysis.h"
#include "analysis/StudyChanges.h"
#include "analysis/StudyCorrections.h"
#include "tests/analysis/StudyFrames.h"
#include "tools/SyntheticStudy.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velundia {
namespace {

using analysis::MarkKind;
using analysis::StudyResult;

std::string text(const std::optional<double>& v) {
    std::ostringstream out;
    if (v) out << *v;
    return out.str();
}

std::string text(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string(); }

// The rows as the tables show them, written out here and not by the code under test.
std::vector<std::string> beatRows(const StudyResult& r) {
    std::vector<std::string> rows;
    for (const analysis::Beat& b : r.beats) {
        std::string row = text(b.a) + "|" + text(b.h) + "|" + text(b.v) + "|" + text(b.qrsOnset) + "|" + text(b.ahMs) +
                          "|" + text(b.hvMs) + "|" + text(b.aaMs) + "|" + text(b.vvMs) + "|" + text(b.saMs) + "|" +
                          text(b.svMs) + "|" + std::to_string(b.byReader.a) + std::to_string(b.byReader.h) +
                          std::to_string(b.byReader.v);
        if (b.stimulus >= 0)
            row += "|" + r.stimuli[static_cast<std::size_t>(b.stimulus)].label + " at " +
                   std::to_string(r.stimuli[static_cast<std::size_t>(b.stimulus)].frame);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> stepRows(const StudyResult& r) {
    std::vector<std::string> rows;
    for (const analysis::Protocol& p : r.protocols)
        for (const analysis::ProtocolStep& s : p.steps)
            rows.push_back(p.kind + "|" + std::to_string(p.site) + "|" + text(std::optional<double>(p.driveClMs)) +
                           "|" + text(s.clMs) + "|" + text(s.s1s2Ms) + "|" + text(s.a1a2Ms) + "|" + text(s.a2h2Ms) +
                           "|" + text(s.h1h2Ms) + "|" + text(s.v1v2Ms) + "|" + text(s.h2v2Ms) + "|" +
                           std::to_string(s.atrialCapture) + std::to_string(s.avConduction) +
                           std::to_string(s.hpConduction) + std::to_string(s.ventricularCapture) + "|" +
                           text(s.vaMs));
    return rows;
}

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
    for (std::size_t k = 0; k < r.beats.size(); ++k) {
        const int s = r.beats[k].stimulus;
        if (s >= 0 && r.stimuli[static_cast<std::size_t>(s)].label == "S2" &&
            std::abs(*r.stimuli[static_cast<std::size_t>(s)].couplingMs - s1s2) < 1)
            return k;
    }
    ADD_FAILURE() << "no S2 at " << s1s2;
    return 0;
}

TEST(StudyChanges, TheRowsNamedWrittenOverTheTablesBeforeGiveTheCorrectedTables) {
    const StudyResult found = analysedStudy(cli::StudyOptions{});
    analysis::StudyCorrections corrections;
    StudyResult shown = found;
    std::vector<std::string> beats = beatRows(shown), steps = stepRows(shown);
    struct Case {
        const char* what;
        MarkKind kind;
        int beat;       // -1: a stimulus (the S2 of the 400 ms step)
        int64_t by;     // frames moved; 0: accepted
        bool remove;
        std::size_t maxBeats, maxSteps;  // the rows it may change at most; 0: any
    };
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
            at = shown.stimuli[static_cast<std::size_t>(shown.beats[h400].stimulus)].frame;
        } else {
            const analysis::Beat& b = shown.beats[static_cast<std::size_t>(c.beat)];
            at = c.kind == MarkKind::A ? b.a : c.kind == MarkKind::H ? b.h : b.v;
        }
        ASSERT_TRUE(at);
        const std::optional<int64_t> to = c.remove ? std::nullopt : std::optional<int64_t>(*at + c.by);
        ASSERT_TRUE(corrections.correct(shown, c.kind, at, to));
        const StudyResult corrected = analysis::applyCorrections(found, corrections);
        const analysis::StudyChanges changes = analysis::studyChanges(shown, corrected);
        EXPECT_TRUE(changes.any());
        if (changes.rows) {
            beats = beatRows(corrected);
            steps = stepRows(corrected);
        } else {
            const std::vector<std::string> allBeats = beatRows(corrected), allSteps = stepRows(corrected);
            for (const std::size_t k : changes.beats) beats[k] = allBeats[k];
            for (const std::size_t k : changes.steps) steps[k] = allSteps[k];
            if (c.maxBeats) {
                EXPECT_LE(changes.beats.size(), c.maxBeats);
            }
            if (c.maxSteps) {
                EXPECT_LE(changes.steps.size(), c.maxSteps);
            }
        }
        EXPECT_EQ(beats, beatRows(corrected));
        EXPECT_EQ(steps, stepRows(corrected));
        // The summary's numbers: said to have changed whenever they did.
        if (!changes.protocols) {
            for (std::size_t n = 0; n < corrected.protocols.size(); ++n) {
                EXPECT_EQ(corrected.protocols[n].avNodalErpMs, shown.protocols[n].avNodalErpMs);
                EXPECT_EQ(corrected.protocols[n].jumps.size(), shown.protocols[n].jumps.size());
            }
        }
        shown = corrected;
    }
    // Nothing corrected again: nothing changes.
    EXPECT_FALSE(analysis::studyChanges(shown, analysis::applyCorrections(found, corrections)).any());
}

}  // namespace
}  // namespace velundia
