#pragma once

#include "recording/ExportFileBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velundia::cli {

// A programmed-stimulation study whose every truth is known: where each pacing stimulus is, the
// A, H and V deflections of each beat on the His lead, the AV node's conduction and the
// refractory periods. The AV node has a fast pathway that blocks below its refractory period and
// a slow one that then conducts with a longer AH (the jump); the atrium stops capturing at its
// refractory period, which ends the protocol.
enum class StudyKind { Baseline, S1S2, Incremental };

struct StudyOptions {
    StudyKind kind = StudyKind::S1S2;
    int rate = 1000;              // samples a second: 1000 or 2000
    // The lead paced from: atrial "HRA d", "HRA p", "CS 9-10", "CS 1-2", or ventricular "RVA d", "RVA p"
    // (the ventricles captured 20 ms after the stimulus, the atrium reached back through the AV
    // node with a VA that lengthens as V1V2 shortens, and blocked at or below retrogradeErpMs).
    std::string stimLead = "HRA d";
    uint64_t seed = 1;
    int driveClMs = 600;       // S1 cycle length
    int firstCouplingMs = 480;  // the first S1S2, shortened by 10 ms a step
    int atrialErpMs = 230;      // the longest S1S2 that captures no atrium
    int ventricularErpMs = 220;  // the longest S1S2 that captures no ventricle
    int retrogradeErpMs = 300;   // V1V2 at or below this: no retrograde atrial activation
    int fastPathwayErpMs = 400;  // A1A2 below this: the fast pathway blocks (the jump)
    int avNodalErpMs = 290;      // A1A2 at or below this: no His
    int hisPurkinjeErpMs = -1;   // H1H2 at or below this: no ventricles (-1: never)
    int missedCaptureStep = -1;  // this step's fifth S1 captures no atrium (-1: none)
    double noiseMv = 0.02;       // sd of the intracardiac noise (the surface has half)
    double humMv = 0.04;         // 50 Hz mains hum
    // A longer study: the protocol repeated (after three sinus beats each time) while another
    // repeat fits, then sinus rhythm to the end; at least the protocol's own length. 0: once.
    int durationS = 0;
    // Channels: the twelve leads, then a mapping catheter's bipoles "MAP 1", "MAP 2", ... spread
    // along the atrium (atrial and far-field ventricular deflections, no His), up to 80.
    int channels = 12;
};

struct StudyBeatTruth {
    int64_t a = -1, h = -1, v = -1;  // frames of the His lead's deflections; -1 when absent
    int64_t qrsOnset = -1;           // the surface QRS onset
};

struct StudyStepTruth {
    int s1s2Ms = 0;
    double a1a2Ms = 0, a2h2Ms = 0, h1h2Ms = 0;
    bool atrialCapture = false, avConduction = false, hpConduction = false;
    // Ventricular pacing: V1V2 (QRS onsets), capture, the retrograde A and its VA.
    double v1v2Ms = 0, vaMs = 0;
    bool ventricularCapture = false, vaConduction = false;
};

struct StudyTruth {
    int rate = 1000;
    int hisChannel = 0;   // "HIS d"
    int stimChannel = 0;  // the paced lead
    std::vector<int64_t> stimulusFrames;
    std::vector<std::string> stimulusLabels;  // "S1", "S2"
    std::vector<StudyBeatTruth> beats;
    std::vector<StudyStepTruth> steps;  // S1S2 studies (every repeat's)
    std::vector<int> trainClMs;         // incremental studies: each train's cycle length
    int atrialErpMs = -1;               // the S1S2 of the longest step without capture; -1 when none
    int ventricularErpMs = -1;          // ventricular pacing: the S1S2 of the longest step without capture
    double retrogradeBlockV1V2Ms = -1;  // the longest captured V1V2 without a retrograde A
    double avNodalErpA1A2Ms = -1;       // A1A2 of the longest captured step that reached no His
    double hisPurkinjeErpH1H2Ms = -1;   // H1H2 of the longest step whose H2 reached no ventricle
    int jumpS1S2Ms = -1;                // the step of the jump
    double jumpIncreaseMs = 0;
};

struct SyntheticStudy {
    ExportFileBuilder file;
    StudyTruth truth;
};

constexpr int StudyLeadsOwn = 12;  // the study's own leads; the mapping catheter's follow them
constexpr int StudyMaxChannels = 80;

// The study's leads: I, II, III, V1, HRA d, HRA p, HIS d, HIS p, CS 9-10, CS 1-2, RVA d, RVA p
// (and MAP 1 ... with more channels).
SyntheticStudy synthesizeStudy(const StudyOptions& options);

// The truths as JSON (frames from the file's first frame, times in ms).
std::string studyTruthJson(const StudyTruth& truth);

}  // namespace velundia::cli
