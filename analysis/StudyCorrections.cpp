#include "analysis/StudyCorrections.h"

#include "analysis/BeatAssembly.h"
#include "analysis/ProtocolSteps.h"

#include <algorithm>
#include <cstdlib>

namespace velundia::analysis {

namespace {

constexpr const char* KindNames[] = {"S", "A", "H", "V"};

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
        for (Beat& b : r.beats)
            if (markOf(b, c.kind) == *c.found && !readerFlag(b, c.kind)) beat = &b;
        if (!beat) return;
    } else if (c.frame) {
        // An A begins a beat of its own; an H or V goes to the beat whose A is the last before it.
        if (c.kind != MarkKind::A)
            for (Beat& b : r.beats)
                if (b.a && *b.a <= *c.frame) beat = &b;
        if (!beat) {
            r.beats.emplace_back();
            pacedBy.emplace_back();
            beat = &r.beats.back();
        }
    } else {
        return;
    }
    markOf(*beat, c.kind) = c.frame;
    if (c.frame)
        positionOf(*beat, c.kind) = static_cast<double>(*c.frame);
    else
        positionOf(*beat, c.kind).reset();
    readerFlag(*beat, c.kind) = c.frame.has_value();
    if (c.kind == MarkKind::V) setEarliestV(*beat);
}

}  // namespace

const char* markKindName(MarkKind kind) { return KindNames[static_cast<int>(kind)]; }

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
    if (!at) {
        if (!to) return false;
        list_.push_back({kind, std::nullopt, to});
        return true;
    }
    if (!shows(shown, kind, *at)) return false;
    // A mark corrected before: its one correction follows it.
    const auto earlier = std::find_if(list_.begin(), list_.end(),
                                      [&](const StudyCorrection& c) { return c.kind == kind && c.frame == *at; });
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
    for (const StudyCorrection& c : corrections.all()) {
        if (c.kind == MarkKind::Stimulus)
            correctStimulus(r, c, pacedBy);
        else
            correctBeat(r, c, pacedBy);
    }

    // The stimuli in frame order, their trains, labels and couplings again.
    std::stable_sort(r.stimuli.begin(), r.stimuli.end(),
                     [](const Stimulus& x, const Stimulus& y) { return x.frame < y.frame; });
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
            if (s != r.stimuli.end() && s->frame == *stimulusFrame)
                b.stimulus = static_cast<int>(s - r.stimuli.begin());
        }
        r.beats.push_back(b);
    }
    measureBeats(r.beats, r.stimuli, r.rate);
    r.protocols = findProtocols(r.trains, r.stimuli, r.beats, r.rate);
    return r;
}

}  // namespace velundia::analysis
