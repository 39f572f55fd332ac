// The study analysis against synthetic studies whose every truth is known (tools/SyntheticStudy):
// noise and 50 Hz hum, 1000 and 2000 samples a second, paced from different leads.
#include "analysis/StudyAnalysis.h"
#include "tests/analysis/StudyFrames.h"
#include "tools/SyntheticStudy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace velundia {
namespace {

using analysis::Beat;
using analysis::StudyResult;
using cli::StudyKind;
using cli::StudyOptions;
using cli::SyntheticStudy;
using testing::BuiltFrames;

struct StudyCase {
    const char* name;
    StudyKind kind;
    int rate;
    const char* stimLead;
    uint64_t seed;
    int64_t blockSeconds;  // the analysis's block, so that events fall on block edges too
    int hisPurkinjeErpMs = -1;
    int missedCaptureStep = -1;
    double noiseMv = 0.02, humMv = 0.04;
    int durationS = 0, channels = 12;
};

const StudyCase StudyCases[] = {
    {"s1s2_1000_hra", StudyKind::S1S2, 1000, "HRA d", 1, 10},
    {"s1s2_2000_hra", StudyKind::S1S2, 2000, "HRA d", 2, 7},
    {"s1s2_1000_cs_proximal", StudyKind::S1S2, 1000, "CS 9-10", 3, 3},
    {"s1s2_2000_cs_distal", StudyKind::S1S2, 2000, "CS 1-2", 4, 10},
    {"incremental_1000", StudyKind::Incremental, 1000, "HRA p", 5, 10},
    {"incremental_2000", StudyKind::Incremental, 2000, "CS 9-10", 6, 5},
    {"baseline_2000", StudyKind::Baseline, 2000, "HRA d", 7, 10},
    // Infra-His block at the shortest H1H2, a drive beat that does not capture, more noise and hum.
    {"s1s2_1000_his_purkinje_block", StudyKind::S1S2, 1000, "HRA d", 8, 10, 455},
    {"s1s2_2000_missed_capture", StudyKind::S1S2, 2000, "CS 9-10", 9, 10, -1, 4},
    {"s1s2_1000_noisy", StudyKind::S1S2, 1000, "HRA p", 10, 10, -1, -1, 0.05, 0.2},
    // Ventricular extrastimuli: V1V2, the retrograde A and its block.
    {"ventricular_2000", StudyKind::S1S2, 2000, "RVA d", 11, 10},
    {"ventricular_1000", StudyKind::S1S2, 1000, "RVA p", 12, 6},
    // Another rate: 1200/s (24 frames a mains period).
    {"s1s2_1200", StudyKind::S1S2, 1200, "CS 9-10", 13, 10},
    {"s1s2_977", StudyKind::S1S2, 977, "HRA d", 14, 10},  // no whole frames a mains period: hum stays
    // The protocol twice in 400 s, then sinus rhythm, with a mapping catheter's 12 bipoles besides.
    {"s1s2_1000_repeated_24_leads", StudyKind::S1S2, 1000, "CS 1-2", 15, 10, -1, -1, 0.02, 0.04, 400, 24},
};

class StudyAnalysisTest : public ::testing::TestWithParam<StudyCase> {
protected:
    void SetUp() override {
        const StudyCase& c = GetParam();
        StudyOptions options;
        options.kind = c.kind;
        options.rate = c.rate;
        options.stimLead = c.stimLead;
        options.seed = c.seed;
        options.hisPurkinjeErpMs = c.hisPurkinjeErpMs;
        options.missedCaptureStep = c.missedCaptureStep;
        options.noiseMv = c.noiseMv;
        options.humMv = c.humMv;
        options.durationS = c.durationS;
        options.channels = c.channels;
        study = cli::synthesizeStudy(options);
        BuiltFrames frames(study.file);
        analysis::StudyInput input = testing::studyInput(study.file, c.rate);
        input.blockFrames = c.blockSeconds * c.rate;
        std::string error;
        ASSERT_TRUE(analysis::analyseStudy(frames, input, result, error)) << error;
        largestRead = frames.largest;
    }

    double frameMs() const { return 1000.0 / GetParam().rate; }
    // Couplings are exact where every ms is a whole number of frames; else within the frame the
    // stimuli's edges were rounded to.
    double couplingTolerance() const { return GetParam().rate % 1000 == 0 ? 0.0 : frameMs() + 1e-9; }
    int64_t twoMs() const { return 2 * GetParam().rate / 1000; }

    // The beat found with the His lead's A (or, for a paced ventricle, V) within 2 ms of the true one.
    const Beat* beatAt(const cli::StudyBeatTruth& t) const {
        for (const Beat& b : result.beats) {
            const std::optional<int64_t> mark = t.a >= 0 ? b.a : b.v;
            if (mark && std::llabs(*mark - (t.a >= 0 ? t.a : t.v)) <= twoMs()) return &b;
        }
        return nullptr;
    }

    SyntheticStudy study;
    StudyResult result;
    int64_t largestRead = 0;
};

TEST_P(StudyAnalysisTest, FindsEveryStimulusOnceAtItsFrameFromThePacedLead) {
    const cli::StudyTruth& truth = study.truth;
    ASSERT_EQ(result.stimuli.size(), truth.stimulusFrames.size());
    for (std::size_t k = 0; k < truth.stimulusFrames.size(); ++k) {
        const analysis::Stimulus& s = result.stimuli[k];
        EXPECT_LE(std::llabs(s.frame - truth.stimulusFrames[k]), 1) << "stimulus " << k;
        EXPECT_EQ(s.lead, truth.stimChannel) << "stimulus " << k;
        EXPECT_EQ(s.label, truth.stimulusLabels[k]) << "stimulus " << k;
        EXPECT_GE(s.leads.size(), 2u) << "the artifact shows on several leads, found once";
    }
}

TEST_P(StudyAnalysisTest, MarksAHAndVWithinTwoMsOnNearlyEveryBeat) {
    int wanted = 0, within = 0, intervals = 0, intervalsWithin = 0;
    for (const cli::StudyBeatTruth& t : study.truth.beats) {
        const Beat* b = beatAt(t);
        const std::pair<int64_t, std::optional<int64_t>> marks[] = {
            {t.a, b ? b->a : std::nullopt}, {t.h, b ? b->h : std::nullopt}, {t.v, b ? b->v : std::nullopt}};
        for (const auto& [truth, found] : marks) {
            if (truth < 0) {
                EXPECT_FALSE(found.has_value()) << "a deflection the heart did not make, near frame " << t.a;
                continue;
            }
            ++wanted;
            if (found && std::llabs(*found - truth) <= twoMs()) ++within;
        }
        if (t.h >= 0 && b && b->ahMs && b->hvMs) {
            intervals += 2;
            intervalsWithin += std::fabs(*b->ahMs - (t.h - t.a) * frameMs()) <= 2;
            intervalsWithin += std::fabs(*b->hvMs - (t.qrsOnset - t.h) * frameMs()) <= 2;
        }
    }
    EXPECT_EQ(result.beats.size(), study.truth.beats.size());
    EXPECT_GE(within, std::ceil(0.98 * wanted)) << within << " of " << wanted;
    EXPECT_GE(intervalsWithin, std::ceil(0.98 * intervals)) << intervalsWithin << " of " << intervals;
}

TEST_P(StudyAnalysisTest, ReadsTheProtocolItsStepsRefractoryPeriodsAndJump) {
    const cli::StudyTruth& truth = study.truth;
    if (GetParam().kind == StudyKind::Baseline) {
        EXPECT_TRUE(result.protocols.empty());
        return;
    }
    ASSERT_EQ(result.protocols.size(), 1u);
    const analysis::Protocol& p = result.protocols.front();
    EXPECT_EQ(p.site, truth.stimChannel);
    if (GetParam().kind == StudyKind::Incremental) {
        EXPECT_EQ(p.kind, "incremental");
        ASSERT_EQ(p.steps.size(), truth.trainClMs.size());
        for (std::size_t k = 0; k < p.steps.size(); ++k) {
            EXPECT_NEAR(*p.steps[k].clMs, truth.trainClMs[k], frameMs());
            EXPECT_TRUE(p.steps[k].atrialCapture);
        }
        return;
    }
    EXPECT_EQ(p.kind, "S1S2");
    EXPECT_NEAR(p.driveClMs, 600, frameMs());
    ASSERT_EQ(p.steps.size(), truth.steps.size());
    if (truth.ventricularErpMs >= 0) {
        EXPECT_TRUE(p.ventricular);
        for (std::size_t k = 0; k < p.steps.size(); ++k) {
            const analysis::ProtocolStep& s = p.steps[k];
            const cli::StudyStepTruth& t = truth.steps[k];
            SCOPED_TRACE("S1S2 " + std::to_string(t.s1s2Ms));
            EXPECT_NEAR(*s.s1s2Ms, t.s1s2Ms, couplingTolerance());
            EXPECT_EQ(s.ventricularCapture, t.ventricularCapture);
            EXPECT_EQ(s.retrogradeConduction, t.vaConduction);
            // Every curve point within 2 ms, paced QRS onsets (right after the blanking) included.
            if (t.ventricularCapture) {
                EXPECT_NEAR(s.v1v2Ms.value_or(-1), t.v1v2Ms, 2);
            }
            if (t.vaConduction) {
                EXPECT_NEAR(s.vaMs.value_or(-1), t.vaMs, 2);
            }
        }
        ASSERT_TRUE(p.ventricularErpMs);
        EXPECT_NEAR(*p.ventricularErpMs, truth.ventricularErpMs, couplingTolerance());
        ASSERT_TRUE(p.vaBlockMs);
        EXPECT_NEAR(*p.vaBlockMs, truth.retrogradeBlockV1V2Ms, 2);
        EXPECT_FALSE(p.atrialErpMs);
        return;
    }
    for (std::size_t k = 0; k < p.steps.size(); ++k) {
        const analysis::ProtocolStep& s = p.steps[k];
        const cli::StudyStepTruth& t = truth.steps[k];
        SCOPED_TRACE("S1S2 " + std::to_string(t.s1s2Ms));
        EXPECT_NEAR(*s.s1s2Ms, t.s1s2Ms, couplingTolerance());
        EXPECT_EQ(s.atrialCapture, t.atrialCapture);
        EXPECT_EQ(s.avConduction, t.avConduction);
        EXPECT_EQ(s.hpConduction, t.hpConduction);
        if (t.atrialCapture) {
            EXPECT_NEAR(s.a1a2Ms.value_or(-1), t.a1a2Ms, 2);
        }
        if (t.avConduction) {
            EXPECT_NEAR(s.a2h2Ms.value_or(-1), t.a2h2Ms, 2);
            EXPECT_NEAR(s.h1h2Ms.value_or(-1), t.h1h2Ms, 2);
        }
    }
    ASSERT_TRUE(p.atrialErpMs);
    EXPECT_NEAR(*p.atrialErpMs, truth.atrialErpMs, couplingTolerance());
    ASSERT_TRUE(p.avNodalErpMs);
    EXPECT_NEAR(*p.avNodalErpMs, truth.avNodalErpA1A2Ms, 2);
    ASSERT_EQ(p.jumps.size(), 1u);
    EXPECT_NEAR(p.jumps.front().s1s2Ms, truth.jumpS1S2Ms, couplingTolerance());
    EXPECT_NEAR(p.jumps.front().a2h2IncreaseMs, truth.jumpIncreaseMs, 2);
    if (truth.hisPurkinjeErpH1H2Ms < 0) {
        EXPECT_FALSE(p.hisPurkinjeErpMs) << "every conducted beat reached the ventricles";
    } else {
        ASSERT_TRUE(p.hisPurkinjeErpMs);
        EXPECT_NEAR(*p.hisPurkinjeErpMs, truth.hisPurkinjeErpH1H2Ms, 2);
    }
}

TEST_P(StudyAnalysisTest, ReadsTheRecordingABlockAtATime) {
    const int64_t margins = 2 * GetParam().rate;
    EXPECT_LE(largestRead, GetParam().blockSeconds * GetParam().rate + margins);
}

INSTANTIATE_TEST_SUITE_P(Studies, StudyAnalysisTest, ::testing::ValuesIn(StudyCases),
                         [](const ::testing::TestParamInfo<StudyCase>& param) { return std::string(param.param.name); });

// The same study analysed in other blocks and over a stretch gives the same marks.
TEST(StudyAnalysisBlocks, BlockSizeAndRangeChangeNothingInside) {
    StudyOptions options;
    options.rate = 2000;
    const SyntheticStudy study = cli::synthesizeStudy(options);
    auto analyse = [&](int64_t block, int64_t from, int64_t to) {
        BuiltFrames frames(study.file);
        analysis::StudyInput input = testing::studyInput(study.file, 2000);
        input.blockFrames = block;
        input.from = from;
        input.to = to;
        StudyResult r;
        std::string error;
        EXPECT_TRUE(analysis::analyseStudy(frames, input, r, error)) << error;
        return r;
    };
    const StudyResult whole = analyse(0, 0, -1), small = analyse(4321, 0, -1);
    ASSERT_EQ(whole.stimuli.size(), small.stimuli.size());
    for (std::size_t k = 0; k < whole.stimuli.size(); ++k) EXPECT_EQ(whole.stimuli[k].frame, small.stimuli[k].frame);
    ASSERT_EQ(whole.beats.size(), small.beats.size());
    for (std::size_t k = 0; k < whole.beats.size(); ++k) {
        EXPECT_EQ(whole.beats[k].a, small.beats[k].a);
        EXPECT_EQ(whole.beats[k].h, small.beats[k].h);
        EXPECT_EQ(whole.beats[k].v, small.beats[k].v);
    }
    // A stretch holds only what lies in it, at the file's own frames.
    const int64_t from = study.truth.stimulusFrames[20] - 100, to = study.truth.stimulusFrames[40] - 100;
    const StudyResult part = analyse(0, from, to);
    ASSERT_EQ(part.stimuli.size(), 20u);
    EXPECT_EQ(part.stimuli.front().frame, study.truth.stimulusFrames[20]);
    for (const Beat& b : part.beats)
        if (b.a) {
            EXPECT_TRUE(*b.a >= from && *b.a < to);
        }
}

// Without a surface lead the right ventricular pair marks the ventricles: the His lead's V still
// goes to its beat and the H is not taken for it.
TEST(StudyAnalysisLeads, WithoutASurfaceLeadTheVentricularPairMarksTheVentricles) {
    StudyOptions options;
    options.rate = 2000;
    const SyntheticStudy study = cli::synthesizeStudy(options);
    BuiltFrames frames(study.file);
    analysis::StudyInput input = testing::studyInput(study.file, 2000);
    for (std::size_t c = 0; c < 4; ++c) input.leadNames[c] = "X " + input.leadNames[c];  // I, II, III, V1
    StudyResult r;
    std::string error;
    ASSERT_TRUE(analysis::analyseStudy(frames, input, r, error)) << error;
    EXPECT_EQ(r.surfaceLead, -1);
    EXPECT_EQ(input.leadNames[static_cast<std::size_t>(r.ventricularLead)], "RVA d");
    ASSERT_EQ(r.beats.size(), study.truth.beats.size());
    int within = 0, wanted = 0;
    for (std::size_t k = 0; k < r.beats.size(); ++k) {
        const cli::StudyBeatTruth& t = study.truth.beats[k];
        for (const auto& [truth, found] : {std::pair{t.h, r.beats[k].h}, std::pair{t.v, r.beats[k].v}}) {
            if (truth < 0) continue;
            ++wanted;
            within += found && std::llabs(*found - truth) <= 4;
        }
    }
    EXPECT_GE(within, std::ceil(0.98 * wanted)) << within << " of " << wanted;
}

TEST(StudyAnalysisLeads, RefusesAStudyWithoutAHisLeadAndTakesTheNamedOne) {
    StudyOptions options;
    const SyntheticStudy study = cli::synthesizeStudy(options);
    BuiltFrames frames(study.file);
    analysis::StudyInput input = testing::studyInput(study.file, 1000);
    for (std::string& name : input.leadNames)
        if (name.rfind("HIS", 0) == 0) name = "X " + name;
    StudyResult r;
    std::string error;
    EXPECT_FALSE(analysis::analyseStudy(frames, input, r, error));
    EXPECT_NE(error.find("His lead"), std::string::npos);
    input.hisLead = study.truth.hisChannel;
    EXPECT_TRUE(analysis::analyseStudy(frames, input, r, error)) << error;
    EXPECT_EQ(r.hisLead, study.truth.hisChannel);
    EXPECT_EQ(r.beats.size(), study.truth.beats.size());
}

// A longer study with more channels: the protocol repeated after the study as it is once, to the
// frame asked for, with the mapping catheter's bipoles after the twelve leads.
TEST(StudySynthesis, ALongerStudyBeginsAsTheStudyOnceAndHoldsEveryRepeatsTruths) {
    StudyOptions options;
    options.stimLead = "CS 9-10";
    const SyntheticStudy once = cli::synthesizeStudy(options);
    options.durationS = 400;
    options.channels = 14;
    const SyntheticStudy longer = cli::synthesizeStudy(options);
    ASSERT_EQ(longer.file.channels.size(), 14u);
    EXPECT_EQ(longer.file.samples.front().size(), 400u * 1000);
    EXPECT_EQ(longer.file.channels[12].leadName.text().substr(0, 5), "MAP 1");
    EXPECT_EQ(longer.file.channels[13].leadName.text().substr(0, 5), "MAP 2");
    // Twice the protocol: each truth of the study once, then the same again later.
    ASSERT_EQ(longer.truth.stimulusFrames.size(), 2 * once.truth.stimulusFrames.size());
    ASSERT_EQ(longer.truth.steps.size(), 2 * once.truth.steps.size());
    EXPECT_TRUE(std::equal(once.truth.stimulusFrames.begin(), once.truth.stimulusFrames.end(),
                           longer.truth.stimulusFrames.begin()));
    EXPECT_EQ(longer.truth.stimulusLabels[once.truth.stimulusLabels.size()], "S1");
    for (std::size_t k = 0; k < once.truth.steps.size(); ++k) {
        EXPECT_EQ(longer.truth.steps[k].s1s2Ms, once.truth.steps[k].s1s2Ms);
        EXPECT_EQ(longer.truth.steps[k + once.truth.steps.size()].s1s2Ms, once.truth.steps[k].s1s2Ms);
    }
    // Sinus rhythm to the end: beats up to its last second.
    EXPECT_GT(longer.truth.beats.back().a, 398 * 1000 - 900);
    EXPECT_LT(longer.truth.beats.back().qrsOnset, 400 * 1000);
    // The twelve leads' samples as the study once has them, up to where the repeat begins.
    const std::size_t until = static_cast<std::size_t>(once.truth.stimulusFrames.back() + 1800);
    for (std::size_t c = 0; c < 12; ++c)
        EXPECT_TRUE(std::equal(once.file.samples[c].begin(), once.file.samples[c].begin() + until,
                               longer.file.samples[c].begin()))
            << "lead " << c;
    // A bipole of the mapping catheter carries the atrial deflections and the artifacts, not the His.
    const auto& map = longer.file.samples[12];
    const int64_t s = once.truth.stimulusFrames[3];
    EXPECT_GT(*std::max_element(map.begin() + s, map.begin() + s + 2), 1000) << "the artifact";
}

}  // namespace
}  // namespace velundia
