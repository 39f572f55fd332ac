/*
 * Keeps, in the order given, the annotations that cover at least one frame of [from, to), moving
 * and shortening those that reach past either end and marking the clipping in their text.
 */
#include "output/ExportAnnotations.h"

#include <algorithm>

namespace velundia {

std::vector<ExportAnnotation> annotationsWithin(const std::vector<ExportAnnotation>& notes, int64_t from, int64_t to) {
    std::vector<ExportAnnotation> kept;
    if (from >= to) return kept;
    for (const ExportAnnotation& note : notes) {
        // A negative duration counts as zero, so the note covers its one frame.
        const int64_t last = note.sample + std::max<int64_t>(note.durationSamples, 0);
        if (last < from || note.sample >= to) continue;
        ExportAnnotation placed = note;
        const bool early = note.sample<from, late = last> to - 1;
        if (early || late) {
            placed.sample = std::max(note.sample, from);
            // From 100 to 200, a note at 90 lasting 20 has last 110: it is early, starts at 100
            // and lasts 10.
            placed.durationSamples = std::min(last, to - 1) - placed.sample;
            placed.text += early && late ? " (clipped at both ends)"
                           : early       ? " (clipped at start)"
                                         : " (clipped at end)";
        }
        kept.push_back(std::move(placed));
    }
    return kept;
}

}  // namespace velundia
