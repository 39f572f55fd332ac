// The reader's corrections applied to what the program found: every interval, label, step and
// refractory period follows the marks as they stand.
#include "analysis/BeatAssembly.h"
#include "analysis/ProtocolSteps.h"
#include "analysis/StudyCorrections.h"

#include <gtest/gtest.h>

namespace velundia {
namespace {

using analysis::applyCorrections;
using analysis::MarkKind;
using analysis::StudyCorrections;
using analysis::StudyResult;

constexpr int64_t S2Frame = 1000 + 7 * 600 + 400;  // eight S1 at 600 ms from frame 1000, S2 at 400 ms

// At 1000 a second: eight S1 at 600 ms and an S2 at 400 ms from "HRA d" (lead 4); each captures
// an A 40 ms later, its H 80 ms after the A (the S2's 130 ms), the QRS onset 45 ms after the H and
// the His lead's V 5 ms after the onset.
StudyResult drivenStudy() {
    StudyResult r;
    r.rate = 1000;
    r.to = 10000;
    r.hisLead = 6;
    for (int k = 0; k < 9; ++k) {
        analysis::Stimulus s;
        s.frame = k < 8 ? 1000 + k * 600 : S2Frame;
        s.lead = 4;
        s.leads = {4, 5};
        r.stimuli.push_back(s);
    }
    r.trains = analysis::findTrains(r.stimuli, r.rate);
    for (const analysis::Stimulus& s : r.stimuli) {
        analysis::Beat b;
        const int64_t ah = s.frame == S2Frame ? 130 : 80;
        b.a = s.frame + 40;
        b.h = *b.a + ah;
        b.qrsOnset = *b.h + 45;
        b.earliestV = b.qrsOnset;
        b.v = *b.qrsOnset + 5;
        b.at = {static_cast<double>(*b.a), static_cast<double>(*b.h), static_cast<double>(*b.v),
                static_cast<double>(*b.earliestV)};
        r.beats.push_back(b);
    }
    analysis::measureBeats(r.beats, r.stimuli, r.rate);
    r.protocols = analysis::findProtocols(r.trains, r.stimuli, r.beats, r.rate);
    return r;
}

const analysis::ProtocolStep& onlyStep(const StudyResult& r) {
    EXPECT_EQ(r.protocols.size(), 1u);
    EXPECT_EQ(r.protocols.front().steps.size(), 1u);
    return r.protocols.front().steps.front();
}

TEST(StudyCorrections, TheFixtureReadsAsFoundAndNoCorrectionChangesNothing) {
    const StudyResult found = drivenStudy();
    const analysis::ProtocolStep& step = onlyStep(found);
    EXPECT_EQ(step.s1s2Ms, 400);
    EXPECT_EQ(step.a1a2Ms, 400);
    EXPECT_EQ(step.a2h2Ms, 130);
    EXPECT_EQ(step.h1h2Ms, 450);
    const StudyResult same = applyCorrections(found, StudyCorrections());
    EXPECT_EQ(same.beats.size(), found.beats.size());
    EXPECT_EQ(onlyStep(same).a2h2Ms, 130);
}

TEST(StudyCorrections, AMovedHisDeflectionMovesEveryIntervalThatReadsIt) {
    const StudyResult found = drivenStudy();
    StudyCorrections corrections;
    const int64_t h2 = *found.beats.back().h;
    ASSERT_TRUE(corrections.correct(found, MarkKind::H, h2, h2 + 30));
    const StudyResult r = applyCorrections(found, corrections);
    const analysis::Beat& b = r.beats.back();
    EXPECT_EQ(b.h, h2 + 30);
    EXPECT_TRUE(b.byReader.h);
    EXPECT_FALSE(b.byReader.a);
    EXPECT_EQ(b.ahMs, 160);
    EXPECT_EQ(b.hvMs, 15);
    const analysis::ProtocolStep& step = onlyStep(r);
    EXPECT_EQ(step.a2h2Ms, 160);
    EXPECT_EQ(step.h1h2Ms, 480);
    EXPECT_EQ(step.h2v2Ms, 15);
    EXPECT_EQ(step.a1a2Ms, 400) << "the A did not move";
    EXPECT_FALSE(r.beats.front().byReader.h);

    // Dragged again: still one correction, from the program's frame.
    ASSERT_TRUE(corrections.correct(r, MarkKind::H, h2 + 30, h2 + 10));
    ASSERT_EQ(corrections.all().size(), 1u);
    EXPECT_EQ(corrections.all()[0].found, h2);
    EXPECT_EQ(applyCorrections(found, corrections).beats.back().ahMs, 140);
    // No H where none stands: nothing changes.
    EXPECT_FALSE(corrections.correct(r, MarkKind::H, h2 + 1, h2));
    EXPECT_EQ(corrections.all().size(), 1u);
}

TEST(StudyCorrections, AcceptingKeepsTheNumbersAndMarksTheReader) {
    const StudyResult found = drivenStudy();
    StudyCorrections corrections;
    const int64_t a = *found.beats[3].a;
    ASSERT_TRUE(corrections.correct(found, MarkKind::A, a, a));
    const StudyResult r = applyCorrections(found, corrections);
    EXPECT_TRUE(r.beats[3].byReader.a);
    EXPECT_EQ(r.beats[3].ahMs, found.beats[3].ahMs);
    EXPECT_EQ(r.beats[3].aaMs, found.beats[3].aaMs);
}

TEST(StudyCorrections, ARemovedStimulusRelabelsTheTrainAndAnAddedOneMakesAnS2) {
    const StudyResult found = drivenStudy();
    StudyCorrections corrections;
    ASSERT_TRUE(corrections.correct(found, MarkKind::Stimulus, S2Frame, std::nullopt));
    StudyResult r = applyCorrections(found, corrections);
    ASSERT_EQ(r.stimuli.size(), 8u);
    for (const analysis::Stimulus& s : r.stimuli) EXPECT_EQ(s.label, "S1");
    EXPECT_EQ(r.beats.back().stimulus, -1) << "the beat no stimulus paced any more";
    EXPECT_FALSE(r.beats.back().saMs);
    for (const analysis::Protocol& p : r.protocols) EXPECT_NE(p.kind, "S1S2");

    // Put back 10 ms later by the reader: an S2 at 410 ms, read by the reader.
    ASSERT_TRUE(corrections.correct(r, MarkKind::Stimulus, std::nullopt, S2Frame + 10));
    r = applyCorrections(found, corrections);
    ASSERT_EQ(r.stimuli.size(), 9u);
    EXPECT_EQ(r.stimuli.back().label, "S2");
    EXPECT_TRUE(r.stimuli.back().byReader);
    EXPECT_EQ(r.stimuli.back().lead, 4) << "the lead of the train it joins";
    EXPECT_EQ(r.stimuli.back().couplingMs, 410);
    EXPECT_EQ(r.beats.back().stimulus, 8);
    EXPECT_EQ(r.beats.back().saMs, 30);
    EXPECT_EQ(onlyStep(r).s1s2Ms, 410);

    // Added and then removed again: no correction is left.
    StudyCorrections twice;
    ASSERT_TRUE(twice.correct(found, MarkKind::A, std::nullopt, 9000));
    ASSERT_TRUE(twice.correct(applyCorrections(found, twice), MarkKind::A, 9000, std::nullopt));
    EXPECT_TRUE(twice.empty());
}

TEST(StudyCorrections, RemovedAndAddedHisDeflectionsChangeConductionAndTheRefractoryPeriod) {
    const StudyResult found = drivenStudy();
    StudyCorrections corrections;
    const int64_t h2 = *found.beats.back().h;
    ASSERT_TRUE(corrections.correct(found, MarkKind::H, h2, std::nullopt));
    StudyResult r = applyCorrections(found, corrections);
    EXPECT_FALSE(onlyStep(r).avConduction);
    EXPECT_FALSE(onlyStep(r).a2h2Ms);
    EXPECT_EQ(r.protocols.front().avNodalErpMs, 400) << "the A1A2 that reached no His";

    // The reader adds an H after the S2's A: it goes to that beat.
    ASSERT_TRUE(corrections.correct(r, MarkKind::H, std::nullopt, h2 - 20));
    r = applyCorrections(found, corrections);
    EXPECT_EQ(r.beats.size(), found.beats.size());
    EXPECT_EQ(r.beats.back().h, h2 - 20);
    EXPECT_EQ(onlyStep(r).a2h2Ms, 110);
    EXPECT_FALSE(r.protocols.front().avNodalErpMs);
}

TEST(StudyCorrections, AVPlacedByTheReaderIsTheEarliestVentricularActivation) {
    const StudyResult found = drivenStudy();
    const analysis::Beat& last = found.beats.back();
    StudyCorrections corrections;
    ASSERT_TRUE(corrections.correct(found, MarkKind::V, *last.v, *last.v + 20));
    StudyResult r = applyCorrections(found, corrections);
    EXPECT_EQ(r.beats.back().earliestV, *last.v + 20);
    EXPECT_EQ(r.beats.back().hvMs, 70);
    // Removed: the QRS onset is the earliest again.
    ASSERT_TRUE(corrections.correct(r, MarkKind::V, *last.v + 20, std::nullopt));
    r = applyCorrections(found, corrections);
    EXPECT_FALSE(r.beats.back().v);
    EXPECT_EQ(r.beats.back().earliestV, last.qrsOnset);
    EXPECT_EQ(r.beats.back().hvMs, 45);
}

TEST(StudyCorrections, MarkNamesReadBack) {
    for (const MarkKind k : {MarkKind::Stimulus, MarkKind::A, MarkKind::H, MarkKind::V}) {
        MarkKind back = MarkKind::A;
        ASSERT_TRUE(analysis::markKindFromName(analysis::markKindName(k), back));
        EXPECT_EQ(back, k);
    }
    MarkKind none;
    EXPECT_FALSE(analysis::markKindFromName("S1", none));
    EXPECT_FALSE(analysis::markKindFromName("", none));
}

}  // namespace
}  // namespace velundia
