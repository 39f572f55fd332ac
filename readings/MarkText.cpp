#include "readings/MarkText.h"

#include "interaction/MeasurementReadings.h"
#include "readings/IntervalLabels.h"

namespace velundia {

std::string markDescription(const EventMark& mark, MilliRate rate) {
    if (!mark.isInterval()) return mark.text.empty() ? "marker" : mark.text;
    const int32_t frames = static_cast<int32_t>(std::min<int64_t>(mark.length, INT32_MAX));
    return (mark.text.empty() ? "interval" : mark.text) + " " + millisecondsText(frames, rate) + " ms";
}

std::string markTableText(const std::vector<EventMark>& marks, MilliRate rate) {
    std::string text = "time_s\ttext\n";
    for (const EventMark& m : marks) text += startSecondsText(m.frame, rate) + '\t' + markDescription(m, rate) + '\n';
    return text;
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
