/*
 * Gives a mark the words it reads as in the markers window, the copied table and the exports, and
 * turns an export's annotation back into a mark. markDescription is the single wording the other
 * functions build on. markFromAnnotation takes a label out of a text only when describing the mark
 * with that label gives the very same text, so what markAnnotations writes reads back as the mark
 * it came from.
 */
#include "readings/MarkText.h"

#include <algorithm>

#include "interaction/MeasurementReadings.h"
#include "readings/IntervalLabels.h"

namespace velundia {

std::string markDescription(const EventMark& mark, MilliRate rate) {
    if (!mark.isInterval()) return mark.text.empty() ? "marker" : mark.text;
    // An interval longer than INT32_MAX frames is described at that many frames, since the length
    // goes to millisecondsText as 32 bits.
    const int32_t frames = static_cast<int32_t>(std::min<int64_t>(mark.length, INT32_MAX));
    return (mark.text.empty() ? "interval" : mark.text) + " " + millisecondsText(frames, rate) + " ms";
}

std::string markTableText(const std::vector<EventMark>& marks, MilliRate rate) {
    std::string text = "time_s\ttext\n";
    for (const EventMark& m : marks) text += startSecondsText(m.frame, rate) + '\t' + markDescription(m, rate) + '\n';
    return text;
}

EventMark markFromAnnotation(int64_t frame, int64_t length, const std::string& text, MilliRate rate) {
    EventMark mark{frame, std::max<int64_t>(0, length), text};
    std::string label;
    if (mark.isInterval()) {
        // For "AH 55.0 ms", " ms" is found at 7 and the space before it at 2, so the label is
        // "AH"; the comparison below keeps it only if this length and rate give "55.0" again.
        const std::size_t unit = text.size() >= 3 ? text.rfind(" ms") : std::string::npos;
        const std::size_t number =
            unit == std::string::npos || unit == 0 ? std::string::npos : text.rfind(' ', unit - 1);
        if (number == std::string::npos) return mark;
        label = text.substr(0, number);
        if (label == "interval") label.clear();
    }
    if (markDescription({frame, mark.length, label}, rate) == text) mark.text = label;
    return mark;
}

std::vector<ExportAnnotation> markAnnotations(const std::vector<EventMark>& marks, MilliRate rate, bool typedTexts) {
    std::vector<ExportAnnotation> notes;
    notes.reserve(marks.size());
    for (const EventMark& m : marks) {
        const EventMark told{m.frame, m.length, exportedMarkText(m.text, typedTexts)};
        notes.push_back({m.frame, m.length, markDescription(told, rate)});
    }
    return notes;
}

}  // namespace velundia
