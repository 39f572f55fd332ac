/*
 * Keeps the reader's corrections of stimuli and of A, H and V marks, and replays them onto the
 * analysis. StudyCorrections::correct records one correction per mark, and that correction follows
 * the mark as it is moved again. applyCorrections copies the found result and applies the list in
 * order; it then sorts stimuli and beats, finds trains again, relinks each beat to its pacing
 * stimulus by frame through pacedBy, and measures beats and protocols anew. moveMark instead moves
 * one existing mark in place and measures again only the beats and steps that read it; it returns
 * nullopt, with r untouched, when that quick path cannot hold.
 */
#include "analysis/StudyCorrections.h"

#include "analysis/BeatAssembly.h"
#include "analysis/ProtocolSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velundia::analysis {

namespace {

// Indexed by a MarkKind cast to int; markKindFromName casts an index back, so the two stay
// inverse.
constexpr const char* KindNames[] = {"S", "A", "H", "V"};

// Any kind other than A or H gives the V mark; Stimulus is handled before callers reach here.
std::optional<int64_t>& markOf(Beat& b, MarkKind kind) {
    return kind == MarkKind::A ? b.a : kind == MarkKind::H ? b.h : b.v;
}

std::optional<double>& positionOf(Beat& b, MarkKind kind) {
    return kind == MarkKind::A ? b.at.a : kind == MarkKind::H ? b.at.h : b.at.v;
}

bool& readerFlag(Beat& b, MarkKind kind) {
    return kind == MarkKind::A ? b.byReader.a : kind == MarkKind::H ? b.byReader.h : b.byReader.v;
}

bool shows(const StudyResult& r, MarkKind kind, int64_t frame) {
    if (kind == MarkKind::Stimulus)
        return std::any_of(r.stimuli.begin(), r.stimuli.end(), [&](const Stimulus& s) { return s.frame == frame; });
    return std::any_of(r.beats.begin(), r.beats.end(), [&](const Beat& b) {
        Beat& m = const_cast<Beat&>(b);
        return markOf(m, kind) == frame;
    });
}

// The frame that orders beats: the A, else the H, else the earliest V, else the V, else the QRS
// onset, else 0.
int64_t beatFrame(const Beat& b) {
    if (b.a) return *b.a;
    if (b.h) return *b.h;
    if (b.earliestV) return *b.earliestV;
    if (b.v) return *b.v;
    return b.qrsOnset.value_or(0);
}

// The program's stimulus at frame: moved, removed (the beats it paced keep none) or accepted.
void correctStimulus(StudyResult& r, const StudyCorrection& c, std::vector<std::optional<int64_t>>& pacedBy) {
    if (c.found) {
        const auto s = std::find_if(r.stimuli.begin(), r.stimuli.end(),
                                    [&](const Stimulus& x) { return x.frame == *c.found && !x.byReader; });
        if (s == r.stimuli.end()) return;
        // Beats paced by this stimulus follow it to its new frame. When the stimulus is removed,
        // c.frame is empty and they are left with none.
        for (std::optional<int64_t>& p : pacedBy)
            if (p == *c.found) p = c.frame;
        if (!c.frame) {
            r.stimuli.erase(s);
            return;
        }
        s->frame = *c.frame;
        s->byReader = true;
        return;
    }
    if (!c.frame) return;
    // An added stimulus paces from the lead of the nearest one (the same catheter as its train).
    Stimulus added;
    added.frame = *c.frame;
    added.byReader = true;
    // Nearest by frame distance, the first one on a tie. With no stimuli at all, the added one
    // keeps its defaults.
    const auto nearest =
        std::min_element(r.stimuli.begin(), r.stimuli.end(), [&](const Stimulus& x, const Stimulus& y) {
            return std::llabs(x.frame - *c.frame) < std::llabs(y.frame - *c.frame);
        });
    if (nearest != r.stimuli.end()) {
        added.lead = nearest->lead;
        added.leads = nearest->leads;
        added.ventricular = nearest->ventricular;
    }
    r.stimuli.push_back(added);
}

// A reader's V sets the earliest V. With no V the QRS onset stands in, and with neither the
// earliest V is cleared. A program's V leaves the earliest V as it was.
void setEarliestV(Beat& b) {
    if (b.byReader.v && b.v) {
        b.earliestV = b.v;
        b.at.earliestV = static_cast<double>(*b.v);
    } else if (!b.v && b.qrsOnset && b.earliestV != b.qrsOnset) {
        b.earliestV = b.qrsOnset;
        b.at.earliestV = static_cast<double>(*b.qrsOnset);
    } else if (!b.v && !b.qrsOnset) {
        b.earliestV.reset();
        b.at.earliestV.reset();
    }
}

void correctBeat(StudyResult& r, const StudyCorrection& c, std::vector<std::optional<int64_t>>& pacedBy) {
    Beat* beat = nullptr;
    if (c.found) {
        // The last beat with the program's mark at that frame.
        for (Beat& b : r.beats)
            if (markOf(b, c.kind) == *c.found && !readerFlag(b, c.kind)) beat = &b;
        if (!beat) return;
    } else if (c.frame) {
        // An A begins a beat of its own; an H or V goes to the beat whose A is the last before it.
        if (c.kind != MarkKind::A)
            for (Beat& b : r.beats)
                if (b.a && *b.a <= *c.frame) beat = &b;
        // An A, or an H or V before every A, starts a new beat. pacedBy grows with it so the two
        // stay index-aligned, and the new beat is paced by none.
        if (!beat) {
            r.beats.emplace_back();
            pacedBy.emplace_back();
            beat = &r.beats.back();
        }
    } else {
        return;
    }
    // An empty frame removes the mark: the mark and its position are cleared and the reader flag
    // turns off.
    markOf(*beat, c.kind) = c.frame;
    if (c.frame)
        positionOf(*beat, c.kind) = static_cast<double>(*c.frame);
    else
        positionOf(*beat, c.kind).reset();
    readerFlag(*beat, c.kind) = c.frame.has_value();
    if (c.kind == MarkKind::V) setEarliestV(*beat);
}

// Index of the first beat whose frame is at or after frame (the beats are in frame order).
std::size_t firstBeatFrom(const std::vector<Beat>& beats, int64_t frame) {
    return static_cast<std::size_t>(
        std::lower_bound(beats.begin(), beats.end(), frame, [](const Beat& b, int64_t f) { return beatFrame(b) < f; }) -
        beats.begin());
}

// The stimulus measureBeats gives a beat with an A, from the one it has.
int stimulusOf(const Beat& b, const std::vector<Stimulus>& stimuli, double rate) {
    // The search starts at the first stimulus no earlier than 5 ms before the A: for an A at frame
    // 10000 at 1000 a second, from frame 9995.
    const auto s = static_cast<std::size_t>(std::lower_bound(stimuli.begin(), stimuli.end(), *b.a - msFrames(5, rate),
                                                             [](const Stimulus& x, int64_t f) { return x.frame < f; }) -
                                            stimuli.begin());
    return pacingStimulus(b, stimuli, s, rate);
}

}  // namespace

std::optional<StudyChanges> moveMark(StudyResult& r, MarkKind kind, int64_t at, int64_t to) {
    if (kind == MarkKind::Stimulus || r.beats.empty()) return std::nullopt;
    const double rate = r.rate;
    // The beat: its frame is its A, else its H or V, at or before the mark, within two seconds.
    const int64_t reach = msFrames(2000, rate);
    std::size_t k = r.beats.size();
    for (std::size_t j = firstBeatFrom(r.beats, at - reach); j < r.beats.size() && beatFrame(r.beats[j]) <= at + reach;
         ++j)
        if (markOf(r.beats[j], kind) == at) {
            if (k != r.beats.size()) return std::nullopt;  // two marks there
            k = j;
        }
    if (k == r.beats.size()) return std::nullopt;
    Beat moved = r.beats[k];
    markOf(moved, kind) = to;
    positionOf(moved, kind) = static_cast<double>(to);
    readerFlag(moved, kind) = true;
    if (kind == MarkKind::V) setEarliestV(moved);
    // Its place among the beats and, for an A, its stimulus stay as they are.
    if ((k > 0 && beatFrame(r.beats[k - 1]) >= beatFrame(moved)) ||
        (k + 1 < r.beats.size() && beatFrame(moved) >= beatFrame(r.beats[k + 1])))
        return std::nullopt;
    if (moved.a && stimulusOf(moved, r.stimuli, rate) != moved.stimulus) return std::nullopt;

    StudyChanges changes;
    // The A and V before it; then the beat, and the next beats whose A-A and V-V read it.
    std::optional<double> lastA, lastV;
    // Walks back from k for the nearest A position and earliest V before the beat, stopping once
    // both are found; they feed its A-A and V-V.
    for (std::size_t j = k; j-- > 0 && (!lastA || !lastV);) {
        if (!lastA && r.beats[j].at.a) lastA = r.beats[j].at.a;
        if (!lastV && r.beats[j].at.earliestV) lastV = r.beats[j].at.earliestV;
    }
    r.beats[k] = moved;
    measureBeat(r.beats[k], r.stimuli, rate, lastA, lastV);
    changes.beats.push_back(k);
    if (r.beats[k].at.a) lastA = r.beats[k].at.a;
    if (r.beats[k].at.earliestV) lastV = r.beats[k].at.earliestV;
    bool nextA = false, nextV = false;
    // Only the first later beat with an A reads the moved A, and only the first with an earliest V
    // reads its V. A beat read for just one of them gets the other interval restored, because
    // measureBeat had none for it.
    for (std::size_t j = k + 1; j < r.beats.size() && (!nextA || !nextV); ++j) {
        Beat& b = r.beats[j];
        const bool readsA = !nextA && b.at.a, readsV = !nextV && b.at.earliestV;
        if (!readsA && !readsV) continue;
        const Beat before = b;
        measureBeat(b, r.stimuli, rate, readsA ? lastA : std::nullopt, readsV ? lastV : std::nullopt);
        if (!readsA) b.aaMs = before.aaMs;
        if (!readsV) b.vvMs = before.vvMs;
        nextA = nextA || readsA;
        nextV = nextV || readsV;
        changes.beats.push_back(j);
    }

    // The steps whose trains paced these beats or the three before (a ventricular step reads the
    // retrograde A after its V2), each measured again, and their protocols' refractory periods.
    const auto beatOf = [&r](std::size_t stimulus) {
        const int64_t frame = r.stimuli[stimulus].frame, near = msFrames(1000, r.rate);
        int last = -1;
        for (std::size_t j = firstBeatFrom(r.beats, frame - near);
             j < r.beats.size() && beatFrame(r.beats[j]) <= frame + near; ++j)
            if (r.beats[j].stimulus == static_cast<int>(stimulus)) last = static_cast<int>(j);
        return last;
    };
    std::vector<int> trains;
    for (std::size_t j = k >= 3 ? k - 3 : 0; j <= changes.beats.back(); ++j)
        if (const int s = r.beats[j].stimulus; s >= 0 && r.stimuli[static_cast<std::size_t>(s)].train >= 0)
            trains.push_back(r.stimuli[static_cast<std::size_t>(s)].train);
    // Sorted and unique, for the binary search and for the first and last bounds below.
    std::sort(trains.begin(), trains.end());
    trains.erase(std::unique(trains.begin(), trains.end()), trains.end());
    std::size_t row = 0;
    for (Protocol& p : r.protocols) {
        // The lower_bound and the stop at trains.back() take each protocol's steps in train order.
        const auto first = std::lower_bound(p.steps.begin(), p.steps.end(), trains.empty() ? 0 : trains.front(),
                                            [](const ProtocolStep& s, int t) { return s.train < t; });
        bool touched = false;
        for (auto step = first; step != p.steps.end() && !trains.empty() && step->train <= trains.back(); ++step) {
            if (!std::binary_search(trains.begin(), trains.end(), step->train)) continue;
            *step = measureStep(p, r.trains[static_cast<std::size_t>(step->train)], step->train, r.stimuli, r.beats,
                                beatOf, rate);
            // The step's row in the steps table: the steps of earlier protocols, then its own
            // index.
            changes.steps.push_back(row + static_cast<std::size_t>(step - p.steps.begin()));
            touched = true;
        }
        if (touched) {
            const Protocol before = p;
            refractoryPeriods(p);
            // The summary counts as changed only when the protocol's own numbers differ after the
            // refractory periods are found again.
            changes.protocols = changes.protocols || !sameProtocol(before, p);
        }
        row += p.steps.size();
    }
    return changes;
}

const char* markKindName(MarkKind kind) { return KindNames[static_cast<int>(kind)]; }

// An unknown name returns false and leaves kind as it was.
bool markKindFromName(const std::string& name, MarkKind& kind) {
    for (int k = 0; k < 4; ++k)
        if (name == KindNames[k]) {
            kind = static_cast<MarkKind>(k);
            return true;
        }
    return false;
}

bool StudyCorrections::correct(const StudyResult& shown, MarkKind kind, std::optional<int64_t> at,
                               std::optional<int64_t> to) {
    // No mark at `at` means an added mark, recorded with nothing found; without `to` there is
    // nothing to add.
    if (!at) {
        if (!to) return false;
        list_.push_back({kind, std::nullopt, to});
        return true;
    }
    // Only a mark the shown result has at that frame can be moved or removed.
    if (!shows(shown, kind, *at)) return false;
    // A mark corrected before: its one correction follows it.
    const auto earlier = std::find_if(list_.begin(), list_.end(),
                                      [&](const StudyCorrection& c) { return c.kind == kind && c.frame == *at; });
    // A reader-added mark that is removed again leaves no correction. Otherwise the one correction
    // is updated, and a program's mark whose frame is emptied stays listed as its removal.
    if (earlier != list_.end()) {
        if (!earlier->found && !to)
            list_.erase(earlier);
        else
            earlier->frame = to;
        return true;
    }
    list_.push_back({kind, at, to});
    return true;
}

StudyResult applyCorrections(const StudyResult& found, const StudyCorrections& corrections) {
    StudyResult r = found;
    if (corrections.empty()) return r;
    // Each beat's pacing stimulus by its frame, as the stimuli move.
    std::vector<std::optional<int64_t>> pacedBy(r.beats.size());
    for (std::size_t k = 0; k < r.beats.size(); ++k)
        if (r.beats[k].stimulus >= 0) pacedBy[k] = r.stimuli[static_cast<std::size_t>(r.beats[k].stimulus)].frame;
    // Applied in list order, so each correction sees the stimuli and beats as earlier ones left
    // them.
    for (const StudyCorrection& c : corrections.all()) {
        if (c.kind == MarkKind::Stimulus)
            correctStimulus(r, c, pacedBy);
        else
            correctBeat(r, c, pacedBy);
    }

    // The stimuli in frame order, their trains, labels and couplings again.
    std::stable_sort(r.stimuli.begin(), r.stimuli.end(),
                     [](const Stimulus& x, const Stimulus& y) { return x.frame < y.frame; });
    // Labels, trains and couplings are cleared so findTrains sets them afresh on the sorted
    // stimuli; the stable sort keeps equal frames in list order.
    for (Stimulus& s : r.stimuli) {
        s.label.clear();
        s.train = -1;
        s.couplingMs.reset();
    }
    r.trains = findTrains(r.stimuli, r.rate);

    // The beats with a mark left, in frame order, each with its stimulus found by its frame.
    std::vector<std::pair<Beat, std::optional<int64_t>>> kept;
    for (std::size_t k = 0; k < r.beats.size(); ++k) {
        const Beat& b = r.beats[k];
        // A beat left with no mark is dropped together with its pacing frame.
        if (b.a || b.h || b.v || b.qrsOnset) kept.emplace_back(b, pacedBy[k]);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& x, const auto& y) { return beatFrame(x.first) < beatFrame(y.first); });
    r.beats.clear();
    for (auto& [b, stimulusFrame] : kept) {
        b.stimulus = -1;
        if (stimulusFrame) {
            const auto s = std::lower_bound(r.stimuli.begin(), r.stimuli.end(), *stimulusFrame,
                                            [](const Stimulus& x, int64_t f) { return x.frame < f; });
            // A beat is relinked only where a stimulus stands at exactly that frame; otherwise it
            // has none.
            if (s != r.stimuli.end() && s->frame == *stimulusFrame)
                b.stimulus = static_cast<int>(s - r.stimuli.begin());
        }
        r.beats.push_back(b);
    }
    // Beats are measured on the final stimulus indices before protocols read them.
    measureBeats(r.beats, r.stimuli, r.rate);
    r.protocols = findProtocols(r.trains, r.stimuli, r.beats, r.rate);
    return r;
}

}  // namespace velundia::analysis
