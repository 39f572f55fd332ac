/*
 * Builds a synthetic electrophysiology study in two passes. First, StudyBuilder schedules events
 * in milliseconds: sinus beats, then an S1S2 or incremental pacing protocol. A model of atrial
 * spread, the AV node, the His-Purkinje system and retrograde conduction decides which activations
 * conduct, and the results go into beats_ and stimuli_. Second, render converts those events to
 * frames at o_.rate, draws surface waves and bipolar deflections in mV, and adds noise and hum. It
 * stores int16 samples and channel records in an ExportFileBuilder. The same pass fills StudyTruth
 * with expected frames and per-step intervals, which studyTruthJson prints as JSON.
 */
#include "tools/SyntheticStudy.h"

#include "recording/ChannelDefaults.h"
#include "tools/SeededRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace velundia::cli {

namespace {

constexpr double StudyPi = 3.14159265358979323846;
// Surface channels use 80 × 86 = 6880 raw units per mV. Intracardiac channels use a fifth of that,
// 1376, and finishChannel labels the two "1mv" and "5mv".
constexpr double SurfaceRawPerMv = 80.0 * 86;          // gain "1mv"
constexpr double IntracardiacRawPerMv = SurfaceRawPerMv / 5;  // gain "5mv"
constexpr double SinusCycleMs = 800;
constexpr double PauseMs = 1500;  // from a step's last beat to the next drive
constexpr double HvMs = 45;       // H to the surface QRS onset

// One lead of the study: where it lies along the atrium (its activation follows the distance from
// the origin at 1 ms a unit), and its deflections: atrial, His, ventricular (after the QRS onset).
struct StudyLead {
    const char* name;
    const char* colour;
    bool surface;
    // Activation on this lead lags the beat's atrialStart by |position − origin| ms. For example,
    // a sinus beat (origin −10) reaches HIS d at 30 after 40 ms.
    double position;
    double aMv, aSigma;
    // His spike size; renderBipolar always draws it 1.2 ms wide, and 0 means the lead shows no
    // His.
    double hMv;
    // The ventricular deflection is centred vOffset ms after the QRS onset.
    double vOffset, vMv, vSigma;
};

// Surface leads carry their own waves; their rows here only name them.
const StudyLead StudyLeads[] = {
    {"I", "WHITE", true, 0, 0, 0, 0, 0, 0, 0},
    {"II", "WHITE", true, 0, 0, 0, 0, 0, 0, 0},
    {"III", "WHITE", true, 0, 0, 0, 0, 0, 0, 0},
    {"V1", "GREEN", true, 0, 0, 0, 0, 0, 0, 0},
    {"HRA d", "YELLOW", false, 0, 2.5, 2.5, 0, 40, 0.2, 8},
    {"HRA p", "YELLOW", false, 4, 2.0, 2.5, 0, 40, 0.2, 8},
    {"HIS d", "CYAN", false, 30, 0.8, 2.5, 0.6, 12, 2.5, 3.5},
    {"HIS p", "CYAN", false, 27, 1.5, 2.5, 0.3, 16, 1.8, 3.5},
    {"CS 9-10", "GREENCYAN", false, 42, 2.0, 2.5, 0, 30, 1.0, 4},
    {"CS 1-2", "GREENCYAN", false, 75, 1.8, 2.5, 0, 45, 1.0, 4},
    {"RVA d", "MAGENTA", false, 0, 0, 1, 0, 8, 5.0, 3.5},
    {"RVA p", "MAGENTA", false, 0, 0, 1, 0, 11, 4.0, 3.5},
};
constexpr int StudyLeadCount = static_cast<int>(sizeof StudyLeads / sizeof StudyLeads[0]);
// Ties the row count to the header's StudyLeadsOwn, so channel indices used elsewhere stay valid.
static_assert(StudyLeadCount == StudyLeadsOwn);
// Row 6 is "HIS d". Its position is where A and AH are timed, and its vOffset places each beat's
// truth V.
constexpr int HisChannel = 6;
// Ten units before HRA d, so HRA d activates 10 ms after a sinus beat starts. An origin below 20
// also keeps the P wave upright in render.
constexpr double SinusOrigin = -10;

// One beat as the heart made it: the atrial origin and time, the His time, the QRS onset (ms).
struct BeatEvents {
    double origin = 0, atrialStart = 0;
    bool atrial = true;
    // −1 marks "did not happen": no His activation, or no QRS. A default-constructed BeatEvents is
    // what pace and ventricularBeat return for a non-captured stimulus.
    double his = -1, qrs = -1;
};

struct Stimulus {
    double ms;
    int label;  // 1 = S1, 2 = S2
};

class StudyBuilder {
public:
    // Picks the channel whose name equals o.stimLead; with no match, stimChannel_ keeps its
    // default of 4 (HRA d).
    explicit StudyBuilder(const StudyOptions& o) : o_(o) {
        for (int c = 0; c < StudyLeadCount; ++c)
            if (o.stimLead == StudyLeads[c].name) stimChannel_ = c;
    }

    // Conduction time from the beat's origin to the His lead, 1 ms per unit of position.
    double hisAtrialDelay(double origin) const { return std::fabs(StudyLeads[HisChannel].position - origin); }

    // AH of an atrial activation reaching the node aa ms after the one before; < 0: blocked.
    double avNodeAh(double aa) const {
        // Fast pathway: AH falls from about 104 ms just above its ERP (80 + 40·e^−0.5) towards 80
        // ms at long coupling.
        if (aa > o_.fastPathwayErpMs) return 80 + 40 * std::exp(-(aa - (o_.fastPathwayErpMs - 20)) / 40);
        // Slow pathway: AH is 250 ms at its ERP and about 190 ms well above it. Dropping below the
        // fast-pathway ERP therefore lengthens AH by at least about 86 ms, which is the jump that
        // s1s2 detects.
        if (aa > o_.avNodalErpMs) return 190 + 60 * std::exp(-(aa - o_.avNodalErpMs) / 30);
        return -1;
    }

    // An atrial activation from origin at start; conducts through the AV node.
    bool ventricular() const { return std::string(StudyLeads[stimChannel_].name).rfind("RVA", 0) == 0; }

    // The ventricles paced at ms; the atrium reached back when V-V allows it.
    BeatEvents ventricularBeat(double ms, int label, bool capture) {
        // The stimulus is recorded even without capture, so its artifact and truth frame still
        // appear.
        stimuli_.push_back({ms, label});
        if (!capture) return {};
        BeatEvents v;
        v.atrial = false;
        // Paced QRS onset 20 ms after the stimulus; a first beat sees V-V as 10000 ms, i.e. fully
        // recovered.
        v.qrs = ms + 20;
        const double vv = lastQrs_ < 0 ? 10000 : v.qrs - lastQrs_;
        lastQrs_ = v.qrs;
        beats_.push_back(v);
        if (vv > o_.retrogradeErpMs) {
            BeatEvents a;
            a.origin = StudyLeads[HisChannel].position;
            // Retrograde atrial activation starts at the His position; VA shortens from 200 ms
            // near the retrograde ERP towards 140 ms. It bypasses atrialBeat, so it neither
            // conducts antegrade nor updates lastHisA_.
            a.atrialStart = v.qrs + 140 + 60 * std::exp(-(vv - o_.retrogradeErpMs) / 40);
            beats_.push_back(a);
            // Set after the push_back, so the stored beat keeps his = −1 and render never gives it
            // an H.
            v.his = a.atrialStart;  // handed back to the caller only: the retrograde A
        }
        return v;
    }

    void ventricularSteps(double& t, StudyTruth& truth) {
        // Coupling falls by 10 ms per step until the first non-capture. For example, with
        // firstCouplingMs 400 and ventricularErpMs 255, steps run 400…260 and stop at 250.
        for (int coupling = o_.firstCouplingMs; coupling > 0; coupling -= 10) {
            BeatEvents last;
            for (int k = 0; k < 8; ++k, t += o_.driveClMs) last = ventricularBeat(t, 1, true);
            // The drive loop left t one drive cycle past the last S1; this moves it back so S2
            // lands exactly coupling ms after that S1.
            t += coupling - o_.driveClMs;
            const bool capture = coupling > o_.ventricularErpMs;
            const BeatEvents second = ventricularBeat(t, 2, capture);
            StudyStepTruth step;
            step.s1s2Ms = coupling;
            step.ventricularCapture = capture;
            if (capture) {
                // Both QRS onsets trail their stimuli by 20 ms, so V1V2 equals the coupling.
                step.v1v2Ms = second.qrs - last.qrs;
                step.vaConduction = second.his >= 0;
                if (step.vaConduction) step.vaMs = second.his - second.qrs;
                else truth.retrogradeBlockV1V2Ms = std::max(truth.retrogradeBlockV1V2Ms, step.v1v2Ms);
            }
            truth.steps.push_back(step);
            // A 1900 ms rest before the next train.
            t += PauseMs + 400;
            if (!capture) {
                truth.ventricularErpMs = coupling;
                break;
            }
        }
    }

    BeatEvents atrialBeat(double origin, double start) {
        BeatEvents b;
        b.origin = origin;
        b.atrialStart = start;
        // hisA is when this atrial activation reaches the His lead; AA there, not at the stimulus
        // site, drives the nodal model.
        const double hisA = start + hisAtrialDelay(origin);
        const double aa = lastHisA_ < 0 ? 10000 : hisA - lastHisA_;
        lastHisA_ = hisA;
        const double ah = avNodeAh(aa);
        if (ah >= 0) {
            b.his = hisA + ah;
            // Block below the His happens when H-H is within the His-Purkinje ERP. lastHis_ still
            // advances on a blocked beat, so the next H-H counts from it.
            const bool below = lastHis_ >= 0 && b.his - lastHis_ <= o_.hisPurkinjeErpMs;
            lastHis_ = b.his;
            if (!below) b.qrs = b.his + HvMs;
        }
        // Every atrial beat is stored, including those blocked in the node or below the His.
        beats_.push_back(b);
        return b;
    }

    double sitePosition() const { return StudyLeads[stimChannel_].position; }

    // A stimulus at ms; captures with latency when capture is true.
    BeatEvents pace(double ms, int label, bool capture, double latency) {
        stimuli_.push_back({ms, label});
        // No capture: the caller gets his = −1 and qrs = −1 with atrialStart 0.
        if (!capture) return {};
        return atrialBeat(sitePosition(), ms + latency);
    }

    void sinus(double& t, int beats) {
        for (int k = 0; k < beats; ++k) {
            atrialBeat(SinusOrigin, t);
            // Sinus cycle 800 ms ± 10 ms of jitter drawn from rng_.
            t += SinusCycleMs + 20 * (rng_.uniform() - 0.5);
        }
    }

    // Capture latency grows near the atrial ERP: about 18 ms at ERP + 10 ms (8 + 15·e^−0.4), and
    // close to 8 ms at long coupling.
    double latency(double coupling) const { return 8 + 15 * std::exp(-(coupling - o_.atrialErpMs) / 25); }

    void s1s2(double& t, StudyTruth& truth) {
        double lastA2h2 = -1;
        for (int coupling = o_.firstCouplingMs; coupling > 0; coupling -= 10) {
            BeatEvents last;
            // truth.steps counts steps across all repeats of the protocol, so at most one step in
            // the whole study drops its fifth S1. The last S1 (k = 7) always captures, so a1 is
            // valid.
            const bool missing = static_cast<int>(truth.steps.size()) == o_.missedCaptureStep;
            for (int k = 0; k < 8; ++k, t += o_.driveClMs) last = pace(t, 1, !(missing && k == 4), latency(o_.driveClMs));
            t += coupling - o_.driveClMs;
            const bool capture = coupling > o_.atrialErpMs;
            const BeatEvents second = pace(t, 2, capture, latency(coupling));
            StudyStepTruth step;
            step.s1s2Ms = coupling;
            step.atrialCapture = capture;
            // A1 and A2 are timed at the His lead, so A1A2 differs from the coupling by the change
            // in latency.
            const double a1 = last.atrialStart + hisAtrialDelay(last.origin);
            if (capture) {
                const double a2 = second.atrialStart + hisAtrialDelay(second.origin);
                step.a1a2Ms = a2 - a1;
                step.avConduction = second.his >= 0;
                step.hpConduction = second.qrs >= 0;
                if (step.avConduction) {
                    step.a2h2Ms = second.his - a2;
                    step.h1h2Ms = second.his - last.his;
                    // Keeps the longest H1H2 that failed to reach the ventricles.
                    if (!step.hpConduction) truth.hisPurkinjeErpH1H2Ms = std::max(truth.hisPurkinjeErpH1H2Ms, step.h1h2Ms);
                    // A jump is the first step whose A2H2 exceeds the previous step's by 50 ms or
                    // more; later repeats do not overwrite it.
                    if (lastA2h2 >= 0 && step.a2h2Ms - lastA2h2 >= 50 && truth.jumpS1S2Ms < 0) {
                        truth.jumpS1S2Ms = coupling;
                        truth.jumpIncreaseMs = step.a2h2Ms - lastA2h2;
                    }
                    lastA2h2 = step.a2h2Ms;
                } else if (truth.avNodalErpA1A2Ms < 0) {
                    // Coupling falls, so the first AV block found gives the longest blocked A1A2.
                    truth.avNodalErpA1A2Ms = step.a1a2Ms;
                }
            }
            truth.steps.push_back(step);
            t += PauseMs + 400;
            if (!capture) {
                truth.atrialErpMs = coupling;
                break;
            }
        }
    }

    void incremental(double& t, StudyTruth& truth) {
        // Trains shorten by 50 ms down to 350 ms; a 600 ms drive gives 600, 550, 500, 450, 400 and
        // 350.
        for (int cl = o_.driveClMs; cl >= 350; cl -= 50) {
            for (int k = 0; k < 8; ++k, t += cl) pace(t, 1, true, latency(cl));
            truth.trainClMs.push_back(cl);
            t += PauseMs;
        }
    }

    // The protocol asked for, once.
    void protocol(double& t, StudyTruth& truth) {
        // S1S2 from an RVA lead runs ventricular extrastimuli, otherwise atrial ones. Baseline
        // runs no protocol.
        if (o_.kind == StudyKind::S1S2 && ventricular())
            ventricularSteps(t, truth);
        else if (o_.kind == StudyKind::S1S2)
            s1s2(t, truth);
        if (o_.kind == StudyKind::Incremental) incremental(t, truth);
    }

    SyntheticStudy build() {
        SyntheticStudy study;
        StudyTruth& truth = study.truth;
        truth.rate = o_.rate;
        truth.hisChannel = HisChannel;
        truth.stimChannel = stimChannel_;
        // The first sinus beat starts 300–400 ms into the file.
        double t = 300 + 100 * rng_.uniform();
        const double start = t;
        sinus(t, o_.kind == StudyKind::Baseline ? 40 : 3);
        protocol(t, truth);
        double endMs = t + 1000;
        if (o_.durationS > 0) {
            // Repeats (three sinus beats and the protocol) while another fits, then sinus rhythm.
            const double wanted = 1000.0 * o_.durationS, repeat = t - start;
            if (o_.kind != StudyKind::Baseline)
                while (t + repeat + 1000 <= wanted) {
                    sinus(t, 3);
                    protocol(t, truth);
                }
            while (t + SinusCycleMs + 1000 <= wanted) sinus(t, 1);
            // When the requested duration is shorter than the events, the file still covers them
            // plus 1 s.
            endMs = std::max(endMs, wanted);
        }
        render(study, frameOf(endMs));
        return study;
    }

private:
    // Rounds to the nearest frame; at rate 2000, 1.5 ms gives frame 3.
    int64_t frameOf(double ms) const { return std::llround(ms * o_.rate / 1000.0); }

    void render(SyntheticStudy& study, int64_t frames);
    // A bipolar lead's deflections of every beat, and the artifacts of every stimulus.
    void renderBipolar(std::vector<double>& s, const StudyLead& lead, int channel) const;
    double artifactMv(int channel, const StudyLead& lead) const;
    // Noise and hum on channel's mV, into the file as raw units with its channel record.
    void finishChannel(SyntheticStudy& study, int channel, const StudyLead& lead, const std::string& name,
                       const std::vector<double>& s) const;

    // Held by reference: the options must outlive the builder.
    const StudyOptions& o_;
    // Initialised after o_ because it is declared later, so o_.seed is already bound.
    SeededRandom rng_{o_.seed};
    int stimChannel_ = 4;
    // −1: no earlier activation yet, which the models read as a long, fully recovered interval.
    double lastHisA_ = -1;
    double lastHis_ = -1;
    double lastQrs_ = -1;
    std::vector<BeatEvents> beats_;
    std::vector<Stimulus> stimuli_;
};

// A sharp bipolar deflection: one derivative-of-Gaussian swing, steepest at its centre.
void addDeflection(std::vector<double>& s, double centre, double sigma, double mv) {
    // The span is ±5 sigma clipped to the signal; a centre past the end makes last < first and
    // adds nothing.
    const auto first = static_cast<int64_t>(std::max(0.0, std::floor(centre - 5 * sigma)));
    const auto last = std::min(static_cast<int64_t>(s.size()) - 1, static_cast<int64_t>(std::ceil(centre + 5 * sigma)));
    for (int64_t f = first; f <= last; ++f) {
        const double u = (static_cast<double>(f) - centre) / sigma;
        // Reaches +mv one sigma before the centre, crosses zero at the centre and reaches −mv one
        // sigma after.
        s[static_cast<std::size_t>(f)] += -mv * u * std::exp(0.5 * (1 - u * u));
    }
}

void addGaussian(std::vector<double>& s, double centre, double sigma, double mv) {
    const auto first = static_cast<int64_t>(std::max(0.0, std::floor(centre - 5 * sigma)));
    const auto last = std::min(static_cast<int64_t>(s.size()) - 1, static_cast<int64_t>(std::ceil(centre + 5 * sigma)));
    for (int64_t f = first; f <= last; ++f) {
        const double d = (static_cast<double>(f) - centre) / sigma;
        s[static_cast<std::size_t>(f)] += mv * std::exp(-d * d / 2);
    }
}

// The QRS from its onset: straight up to R, down to S, back to the line (piecewise straight, so
// its onset is where it leaves the line). perMs converts ms to frames.
void addQrs(std::vector<double>& s, double onset, double perMs, double mv) {
    // Time in ms after onset and a shape value scaled by mv: R at 20 ms (1.2), S at 40 ms (−0.4),
    // baseline at 55 ms.
    const double knots[][2] = {{0, 0}, {20, 1.2}, {40, -0.4}, {55, 0}};
    for (int k = 0; k + 1 < 4; ++k) {
        const double f0 = onset + knots[k][0] * perMs, f1 = onset + knots[k + 1][0] * perMs;
        // Starting each segment at ceil(f0) puts every frame in exactly one segment. With perMs 1
        // and mv 1, frame onset+10 gets 0.6.
        for (auto f = static_cast<int64_t>(std::ceil(f0)); f < f1 && f < static_cast<int64_t>(s.size()); ++f) {
            if (f < 0) continue;
            const double w = (static_cast<double>(f) - f0) / (f1 - f0);
            s[static_cast<std::size_t>(f)] += mv * (knots[k][1] + w * (knots[k + 1][1] - knots[k][1]));
        }
    }
}

// A pacing artifact: a 2 ms square pulse and its recovery of the other sign.
void addArtifact(std::vector<double>& s, int64_t frame, double perMs, double mv) {
    // At rate 1000 the pulse is 2 frames. The recovery then lasts 12 ms at −0.25·mv, decaying with
    // a 1.5 ms time constant.
    const auto width = static_cast<int64_t>(std::lround(2 * perMs));
    for (int64_t f = frame; f < frame + width + static_cast<int64_t>(12 * perMs) && f < static_cast<int64_t>(s.size()); ++f) {
        if (f < 0) continue;
        s[static_cast<std::size_t>(f)] +=
            f < frame + width ? mv : -0.25 * mv * std::exp(-static_cast<double>(f - frame - width) / (1.5 * perMs));
    }
}

// Clamps to the int16 range before rounding, so out-of-range mV saturates rather than wrapping.
int16_t studyRaw(double raw) {
    return static_cast<int16_t>(std::lround(std::clamp(raw, double{std::numeric_limits<int16_t>::min()},
                                                       double{std::numeric_limits<int16_t>::max()})));
}

double StudyBuilder::artifactMv(int channel, const StudyLead& lead) const {
    // The stimulating lead gets 15 mV. This is checked first, so it holds even when an RVA or
    // surface lead is named as the stimulus lead.
    if (channel == stimChannel_) return 15;
    if (lead.surface) return channel == 1 ? 1.5 : 1.0;
    // Ventricular pacing: leads without atrial deflection (RVA) get 7 mV, all others 1.2 mV.
    if (ventricular()) return lead.aMv == 0 ? 7 : 1.2;
    if (lead.aMv == 0) return 1.5;
    // Atrial pacing: 15·0.6^(d/10 + 1) mV at distance d, floored at 0.8. The site itself gets 9
    // mV; CS 1-2 at 75 paced from HRA d computes to about 0.2, so it gets 0.8.
    return std::max(0.8, 15 * std::pow(0.6, std::fabs(lead.position - sitePosition()) / 10 + 1));
}

void StudyBuilder::renderBipolar(std::vector<double>& s, const StudyLead& lead, int channel) const {
    const double perMs = o_.rate / 1000.0;
    for (const BeatEvents& b : beats_) {
        // Each beat reaches this lead at its own distance from that beat's origin, so the
        // activation sequence reverses when pacing moves.
        if (b.atrial && lead.aMv > 0)
            addDeflection(s, (b.atrialStart + std::fabs(lead.position - b.origin)) * perMs, lead.aSigma * perMs,
                          lead.aMv);
        if (b.atrial && b.his >= 0 && lead.hMv > 0) addDeflection(s, b.his * perMs, 1.2 * perMs, lead.hMv);
        // Retrograde A beats carry no QRS and paced ventricular beats no A, so each draws only its
        // own part.
        if (b.qrs >= 0) addDeflection(s, (b.qrs + lead.vOffset) * perMs, lead.vSigma * perMs, lead.vMv);
    }
    const double size = artifactMv(channel, lead);
    for (const Stimulus& st : stimuli_) addArtifact(s, frameOf(st.ms), perMs, size);
}

void StudyBuilder::finishChannel(SyntheticStudy& study, int c, const StudyLead& lead, const std::string& name,
                                 const std::vector<double>& s) const {
    // Each channel gets its own noise stream from the seed and its index, so adding mapping
    // channels leaves the other channels unchanged.
    SeededRandom noise(o_.seed * 0x100000001B3ull + static_cast<uint64_t>(c) + 7);
    const double phase = 2 * StudyPi * noise.uniform();
    // Surface leads get half the intracardiac noise.
    const double sd = lead.surface ? o_.noiseMv / 2 : o_.noiseMv;
    const double rawPerMv = lead.surface ? SurfaceRawPerMv : IntracardiacRawPerMv;
    std::vector<int16_t> raw(s.size());
    if (c < StudyLeadCount) {
        for (std::size_t f = 0; f < s.size(); ++f) {
            const double t = static_cast<double>(f) / o_.rate;
            raw[f] =
                studyRaw((s[f] + sd * noise.normal() + o_.humMv * std::sin(2 * StudyPi * 50 * t + phase)) * rawPerMv);
        }
    } else {
        // The mapping catheter's hum from one period (the rate is a whole multiple of 50 Hz).
        const auto period = static_cast<std::size_t>(o_.rate / 50);
        std::vector<double> hum(period);
        for (std::size_t f = 0; f < period; ++f)
            hum[f] = o_.humMv * std::sin(2 * StudyPi * 50 * static_cast<double>(f) / o_.rate + phase);
        for (std::size_t f = 0; f < s.size(); ++f)
            raw[f] = studyRaw((s[f] + sd * noise.normal() + hum[f % period]) * rawPerMv);
    }
    // Replaces the samples and the label fields of the record created by
    // ExportFileBuilder::standard.
    study.file.samples[static_cast<std::size_t>(c)] = std::move(raw);
    ChannelRecord& record = study.file.channels[static_cast<std::size_t>(c)];
    record.leadName.assign(name);
    record.gain.assign(lead.surface ? "1mv" : "5mv");
    record.lowPass.assign(lead.surface ? "100" : "500");
    record.highPass.assign(lead.surface ? "0.05" : "30");
    record.sampling.assign(std::to_string(o_.rate));
    record.scale.assign("1");
    record.colourName.assign(lead.colour);
}

void StudyBuilder::render(SyntheticStudy& study, int64_t frames) {
    StudyTruth& truth = study.truth;
    const double perMs = o_.rate / 1000.0;
    // At least StudyLeadCount channels, so every fixed lead exists; the rest become mapping
    // channels.
    const int channels = std::clamp(o_.channels, StudyLeadCount, StudyMaxChannels);
    study.file = ExportFileBuilder::standard(channels, static_cast<int>(frames));
    study.file.header.studyId.assign("STUDY " + std::to_string(o_.seed));
    std::vector<std::vector<double>> mv(StudyLeadCount, std::vector<double>(static_cast<std::size_t>(frames), 0.0));

    for (const BeatEvents& b : beats_) {
        StudyBeatTruth beat;
        // Truth A is the frame where the activation reaches the His lead, matching the A used for
        // A1A2.
        if (b.atrial) beat.a = frameOf(b.atrialStart + hisAtrialDelay(b.origin));
        if (b.atrial && b.his >= 0) beat.h = frameOf(b.his);
        if (b.qrs >= 0) {
            beat.qrsOnset = frameOf(b.qrs);
            // Truth V uses HIS d's vOffset of 12 ms, so it marks the ventricular deflection on the
            // His lead.
            beat.v = frameOf(b.qrs + StudyLeads[HisChannel].vOffset);
        }
        truth.beats.push_back(beat);
        // Surface: P from the atrial activation (inverted when paced low), QRS and T.
        const double pSign = b.origin < 20 ? 1 : -1;
        const double pCentre = (b.atrialStart + 45) * perMs;
        if (b.atrial) {
            addGaussian(mv[1], pCentre, 25 * perMs, 0.15 * pSign);
            addGaussian(mv[0], pCentre, 25 * perMs, 0.07 * pSign);
            addGaussian(mv[3], pCentre, 25 * perMs, 0.08);
        }
        if (b.qrs >= 0) {
            addQrs(mv[1], b.qrs * perMs, perMs, 1.0);
            addQrs(mv[0], b.qrs * perMs, perMs, 0.5);
            addQrs(mv[3], b.qrs * perMs, perMs, -0.6);
            // T wave 280 ms after QRS onset, 45 ms wide: 0.3 mV in II, 0.15 in I, 0.1 in V1.
            for (int c : {0, 1, 3}) addGaussian(mv[static_cast<std::size_t>(c)], (b.qrs + 280) * perMs, 45 * perMs, c == 3 ? 0.1 : 0.3 - 0.15 * (c == 0));
        }
    }
    // Each stimulus, captured or not, becomes a truth frame labelled S1 or S2.
    for (const Stimulus& st : stimuli_) {
        truth.stimulusFrames.push_back(frameOf(st.ms));
        truth.stimulusLabels.push_back("S" + std::to_string(st.label));
    }
    for (int c = 0; c < StudyLeadCount; ++c) {
        if (!StudyLeads[c].surface) {
            renderBipolar(mv[static_cast<std::size_t>(c)], StudyLeads[c], c);
            continue;
        }
        // Surface leads get only pacing artifacts here; their waves were drawn above.
        const double size = artifactMv(c, StudyLeads[c]);
        for (const Stimulus& st : stimuli_) addArtifact(mv[static_cast<std::size_t>(c)], frameOf(st.ms), perMs, size);
    }
    // Lead III follows from I and II; every lead then gets its noise and the mains hum.
    for (std::size_t f = 0; f < static_cast<std::size_t>(frames); ++f) mv[2][f] = mv[1][f] - mv[0][f];
    for (int c = 0; c < StudyLeadCount; ++c) {
        finishChannel(study, c, StudyLeads[c], StudyLeads[c].name, mv[static_cast<std::size_t>(c)]);
        // Releases each buffer once written, so only one mV signal per fixed lead remains alive at
        // a time.
        std::vector<double>().swap(mv[static_cast<std::size_t>(c)]);
    }
    // The mapping catheter's bipoles, evenly along the atrium, one at a time.
    const int mapping = channels - StudyLeadCount;
    std::vector<double> s;
    for (int k = 0; k < mapping; ++k) {
        // Positions 5 to 85, evenly spaced; a single mapping channel sits at 5.
        const StudyLead lead{"MAP", "YELLOW", false, 5 + 80.0 * k / std::max(1, mapping - 1), 1.5, 2.5, 0, 25, 0.6, 5};
        s.assign(static_cast<std::size_t>(frames), 0.0);
        renderBipolar(s, lead, StudyLeadCount + k);
        finishChannel(study, StudyLeadCount + k, lead, "MAP " + std::to_string(k + 1), s);
    }
}

// A negative frame is written as JSON null.
void writeFrames(std::ostringstream& out, const char* name, int64_t frame) {
    out << "\"" << name << "\": ";
    if (frame < 0) out << "null";
    else out << frame;
}

}  // namespace

// The builder lives only for this call; options must stay valid while it runs.
SyntheticStudy synthesizeStudy(const StudyOptions& options) { return StudyBuilder(options).build(); }

std::string studyTruthJson(const StudyTruth& truth) {
    std::ostringstream out;
    // Channel numbers are written 1-based.
    out << "{\n  \"rate\": " << truth.rate << ",\n  \"his_channel\": " << truth.hisChannel + 1
        << ",\n  \"stim_channel\": " << truth.stimChannel + 1 << ",\n  \"stimuli\": [";
    for (std::size_t k = 0; k < truth.stimulusFrames.size(); ++k)
        out << (k ? ",\n    " : "\n    ") << "{\"frame\": " << truth.stimulusFrames[k] << ", \"label\": \""
            << truth.stimulusLabels[k] << "\"}";
    out << "\n  ],\n  \"beats\": [";
    for (std::size_t k = 0; k < truth.beats.size(); ++k) {
        const StudyBeatTruth& b = truth.beats[k];
        out << (k ? ",\n    {" : "\n    {");
        writeFrames(out, "A", b.a);
        out << ", ";
        writeFrames(out, "H", b.h);
        out << ", ";
        writeFrames(out, "V", b.v);
        out << ", ";
        writeFrames(out, "qrs_onset", b.qrsOnset);
        out << "}";
    }
    out << "\n  ],\n  \"steps\": [";
    for (std::size_t k = 0; k < truth.steps.size(); ++k) {
        const StudyStepTruth& s = truth.steps[k];
        // Uses std::to_string, so present values print with six decimals; absent ones print as
        // null.
        const auto orNull = [](bool present, double ms) { return present ? std::to_string(ms) : std::string("null"); };
        out << (k ? ",\n    " : "\n    ") << "{\"s1s2_ms\": " << s.s1s2Ms
            << ", \"a1a2_ms\": " << orNull(s.atrialCapture, s.a1a2Ms)
            << ", \"a2h2_ms\": " << orNull(s.avConduction, s.a2h2Ms) << ", \"h1h2_ms\": " << orNull(s.avConduction, s.h1h2Ms)
            << ", \"atrial_capture\": " << (s.atrialCapture ? "true" : "false")
            << ", \"av_conduction\": " << (s.avConduction ? "true" : "false")
            << ", \"hp_conduction\": " << (s.hpConduction ? "true" : "false")
            << ", \"v1v2_ms\": " << orNull(s.ventricularCapture, s.v1v2Ms)
            << ", \"va_ms\": " << orNull(s.vaConduction, s.vaMs)
            << ", \"ventricular_capture\": " << (s.ventricularCapture ? "true" : "false") << "}";
    }
    out << "\n  ],\n  \"train_cl_ms\": [";
    for (std::size_t k = 0; k < truth.trainClMs.size(); ++k) out << (k ? ", " : "") << truth.trainClMs[k];
    out << "],\n  \"atrial_erp_ms\": ";
    // A negative value means not found in this study and is written as null.
    if (truth.atrialErpMs < 0) out << "null";
    else out << truth.atrialErpMs;
    out << ",\n  \"av_nodal_erp_a1a2_ms\": ";
    if (truth.avNodalErpA1A2Ms < 0) out << "null";
    else out << truth.avNodalErpA1A2Ms;
    out << ",\n  \"ventricular_erp_ms\": ";
    if (truth.ventricularErpMs < 0) out << "null";
    else out << truth.ventricularErpMs;
    out << ",\n  \"retrograde_block_v1v2_ms\": ";
    if (truth.retrogradeBlockV1V2Ms < 0) out << "null";
    else out << truth.retrogradeBlockV1V2Ms;
    out << ",\n  \"his_purkinje_erp_h1h2_ms\": ";
    if (truth.hisPurkinjeErpH1H2Ms < 0) out << "null";
    else out << truth.hisPurkinjeErpH1H2Ms;
    // The jump is written as an object only when one was found.
    out << ",\n  \"jump\": ";
    if (truth.jumpS1S2Ms < 0) out << "null";
    else out << "{\"s1s2_ms\": " << truth.jumpS1S2Ms << ", \"a2h2_increase_ms\": " << truth.jumpIncreaseMs << "}";
    out << "\n}\n";
    return out.str();
}

}  // namespace velundia::cli
