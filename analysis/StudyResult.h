#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velundia::analysis {

// What the study analysis finds. Frames count from the file's first frame; times are in ms.
// Everything here is found by the program; nothing in it changes a sample.

// One pacing stimulus: its first frame (the artifact's leading edge), the lead that shows it
// most, every lead it shows on, and its place in a train.
struct Stimulus {
    int64_t frame = 0;
    int lead = -1;
    std::vector<int> leads;
    double size = 0;     // the leading edge on `lead`, in raw units
    bool ventricular = false;  // shown most on a ventricular lead (RV, RVA, LV): it paces the ventricles
    std::string label;   // "S1" (drive or train), "S2", "S3", "S4"
    int train = -1;      // index into StudyResult::trains
    std::optional<double> couplingMs;  // extrastimuli: from the stimulus before
    bool byReader = false;             // placed, moved or accepted by the reader (else found by the program)
};

// A run of stimuli: a drive (constant cycle length) and the extrastimuli that follow it.
struct Train {
    int first = 0;       // index of its first stimulus
    int driveCount = 0;  // stimuli of the drive
    int extraCount = 0;  // extrastimuli after it
    int site = -1;       // the lead that shows its stimuli most
    double clMs = 0;     // the drive's cycle length
};

// One beat as seen on the His lead.
struct Beat {
    std::optional<int64_t> a, h, v;  // the His lead's deflections
    std::optional<int64_t> qrsOnset;  // the surface QRS onset
    std::optional<int64_t> earliestV;  // the earliest ventricular activation (QRS onset included)
    int stimulus = -1;  // the stimulus that captured this beat's atrium, when paced
    std::optional<double> ahMs, hvMs, aaMs, vvMs, saMs, svMs;
    // The same marks to a fraction of a frame (the energy's peak between frames, the QRS onset's
    // line), from which the intervals are measured.
    struct Positions {
        std::optional<double> a, h, v, earliestV;
    } at;
    // Marks the reader placed, moved or accepted (the others are found by the program).
    struct ByReader {
        bool a = false, h = false, v = false;
    } byReader;
};

struct ProtocolStep {
    int train = -1;
    std::optional<double> clMs;       // incremental trains: the cycle length
    std::optional<double> s1s2Ms;     // extrastimulus steps: the first coupling
    std::vector<double> couplingsMs;  // every extrastimulus's coupling
    std::optional<double> a1a2Ms, a2h2Ms, h1h2Ms, v1v2Ms, h2v2Ms;
    bool atrialCapture = false, avConduction = false, hpConduction = false;
    int stimuli = 0, conducted = 0;  // incremental trains: stimuli and those that reached the His
    // Ventricular pacing: S2 captured the ventricles; the retrograde A after V2 and its VA.
    bool ventricularCapture = false, retrogradeConduction = false;
    std::optional<double> vaMs;
};

struct Jump {
    double s1s2Ms = 0;
    double a2h2IncreaseMs = 0;
};

struct Protocol {
    std::string kind;  // "S1S2" or "incremental"
    int site = -1;
    bool ventricular = false;  // paced from a ventricular lead
    double driveClMs = 0;
    int extrastimuli = 0;
    std::vector<ProtocolStep> steps;
    std::optional<double> atrialErpMs, avNodalErpMs, avNodalFrpMs, hisPurkinjeErpMs;
    // Ventricular pacing: the longest S1S2 without ventricular capture, the longest V1V2 without a
    // retrograde A.
    std::optional<double> ventricularErpMs, vaBlockMs;
    std::vector<Jump> jumps;
};

struct StudyResult {
    double rate = 0;
    int64_t from = 0, to = 0;  // the frames analysed
    int hisLead = -1, surfaceLead = -1, atrialLead = -1;
    int ventricularLead = -1;  // without a surface lead: the ventricular reference whose activations stand for the QRS onsets
    std::vector<Stimulus> stimuli;
    std::vector<Train> trains;
    std::vector<Beat> beats;
    std::vector<Protocol> protocols;

    // Some stimulus or A, H or V stands where the reader put or accepted it.
    bool correctedByReader() const {
        for (const Stimulus& s : stimuli)
            if (s.byReader) return true;
        for (const Beat& b : beats)
            if (b.byReader.a || b.byReader.h || b.byReader.v) return true;
        return false;
    }
};

}  // namespace velundia::analysis
