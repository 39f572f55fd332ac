/*
 * Keeps the open recording's marks and settings and turns them, with the current measurements and
 * view, into what the screen and the page show. fillAmplitudes asks leadOf for each measurement's
 * channel. It then reads that stretch from the loaded store, or from the read_ cache, or from the
 * file, which is opened lazily through openFileFrames. read_, file_ and fileError_ are mutable
 * caches that live across calls until valuesChanged drops them, and opened always ends by calling
 * it. scene and axisScene only copy view values into the structs the drawing code takes.
 */
#include "readings/RecordingReadings.h"

#include "output/RecordingExport.h"
#include "readings/CaliperGeometry.h"
#include "recording/ChannelTable.h"
#include "recording/FileText.h"
#include "view/DisplaySlots.h"
#include "view/TraceGeometry.h"

#include <algorithm>

namespace velundia {

void RecordingReadings::opened(const RecordingIdentity& id) {
    // Clearing and then calling valuesChanged keeps any stretch read from the previous file from
    // being served for the new one.
    marks.clear();
    studyCorrections.clear();
    identity = id;
    valuesChanged();
}

void RecordingReadings::valuesChanged() {
    read_.clear();
    // Dropping the file and its error allows one fresh open attempt, so frames are read again
    // through the current display filter.
    file_.reset();
    fileError_.clear();
}

int RecordingReadings::leadOf(const Measurement& m, const Recording& recording, const LeadSettings& leads,
                              const ViewSettings& settings, const ViewControls& controls) const {
    const std::vector<int> channels = shownChannels(leads, recording.shownCount, MaxChannels);
    // The rows as the trace box lays them out at this view (in move mode, where the user put
    // them): the window's stored centres and a page printed without any drawing agree.
    const double rh = rowHeight(controls.traceHeight, recording.shownCount);
    // centres[k] matches channels[k], so a slot found by height indexes channels directly.
    std::vector<int> centres;
    for (std::size_t k = 0; k < channels.size(); ++k)
        centres.push_back(controls.moveMode ? leads.position[k] : rowCentre(static_cast<int>(k) + 1, rh));
    const int slot = slotAtHeight(barRow(m, controls.traceHeight), centres, rh);
    // A bar outside every row gives a negative slot, and the reading then falls back to the
    // current lead.
    return slot >= 0 ? channels[static_cast<std::size_t>(slot)] : settings.currentLead;
}

void RecordingReadings::fillAmplitudes(std::vector<MeasurementReading>& readings, const MeasurementList& list,
                                       const Recording& recording, const LeadSettings& leads,
                                       const ViewSettings& settings, const ViewControls& controls) const {
    // Only completed measurements that have a reading are filled; later readings are left
    // untouched.
    const int completed = std::min<int>(completedCount(list), static_cast<int>(readings.size()));
    for (int i = 0; i < completed; ++i) {
        MeasurementReading& r = readings[static_cast<std::size_t>(i)];
        const Measurement& m = list.entries[static_cast<std::size_t>(i)];
        const int channel = leadOf(m, recording, leads, settings, controls);
        // A channel out of range leaves the reading as it was.
        if (channel < 0 || channel >= recording.channelCount) continue;
        const int fileChannel = recording.fileChannel[static_cast<std::size_t>(channel)];
        std::string name = fileTextUtf8(recording.channelTable.leadName(channel));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        r.lead = name + (filtered && filtered(fileChannel) ? " (filtered)" : "");
        const int64_t first = measurementStartSample(m, settings.sweepNumerator, settings.sweepDenominator);
        // last is inclusive: first 100 with interval 50 covers frames 100..150, which is 51
        // samples.
        const int64_t last = first + m.interval;
        const int64_t loadedFrom = recording.sectionStart, loadedTo = loadedFrom + recording.loadedSamples;
        StretchValues v;
        std::string error;
        bool ok = false;
        // The whole stretch must lie in the section. With sectionStart 1000 and 500 loaded
        // samples, 1400..1499 is read from the store, but 1400..1500 goes to the cache or the
        // file.
        if (first >= loadedFrom && last < loadedTo) {
            // Inside the section the store's row alone is read: this runs at every pointer move.
            const int16_t* row = recording.sampleMatrix.row(channel) + (first - loadedFrom);
            const auto [low, high] = std::minmax_element(row, row + (last - first + 1));
            v = {row[0], row[last - first], *low, *high};
            ok = true;
        } else if (const auto known = read_.find({fileChannel, first, last}); known != read_.end()) {
            v = known->second;
            ok = true;
        } else {
            // While fileError_ is non-empty no new open is tried, so a failed open is not repeated
            // at every pointer move.
            if (!file_ && fileError_.empty() && openFileFrames) file_ = openFileFrames(fileError_);
            if (file_) {
                SectionFirstFrames frames(recording, file_.get());
                ok = stretchValues(frames, fileChannel, first, last, v, error);
                // Only successful reads are cached; a failed stretch is tried again on the next
                // call.
                if (ok) read_[{fileChannel, first, last}] = v;
            }
        }
        // On failure the lead column is already set, but the mV columns keep their previous text.
        if (!ok) continue;
        // The gain is read from the channel table's cell at channel + 1, and all three mV texts
        // use that one conversion.
        const int32_t units = rawUnitsPerMillivolt(recording.channelTable.cell(ChannelColumn::Gain, channel + 1));
        r.startMillivolts = millivoltText(v.start, units);
        r.endMillivolts = millivoltText(v.end, units);
        r.peakToPeakMillivolts = millivoltText(v.peakToPeak(), units);
    }
}

int RecordingReadings::snapped(int x, int y, const Recording& recording, const LeadSettings& leads,
                               const ViewSettings& settings, const ViewControls& controls) const {
    // With snap off or no channels, the pointer's x is returned unchanged.
    if (!snap || recording.channelCount == 0) return x;
    Measurement probe;
    // The probe carries only the height ratio of y, which is all leadOf needs to find the row.
    probe.heightRatio2 = heightRatioOf(y, controls.traceHeight);
    const int channel = leadOf(probe, recording, leads, settings, controls);
    if (channel < 0 || channel >= recording.channelCount) return x;
    // The search runs over the loaded store's row only, within SnapRadius pixels of x.
    return snapToExtreme(recording.sampleMatrix.row(channel), recording.loadedSamples, 0, controls.firstSample, x,
                         controls.traceWidth, settings.sweepNumerator, settings.sweepDenominator, SnapRadius);
}

ReadingsScene RecordingReadings::scene(const MeasurementList& list, const Recording& recording,
                                       const ViewSettings& settings, const ViewControls& controls,
                                       MilliRate rate) const {
    ReadingsScene s;
    // The scene points into this object's marks, so it must not outlive them.
    s.marks = &marks;
    // The store's first shown sample is turned into a file frame by adding the section start.
    s.firstVisible = int64_t{recording.sectionStart} + controls.firstSample;
    s.sweepNumerator = settings.sweepNumerator;
    s.sweepDenominator = settings.sweepDenominator;
    s.traceWidth = controls.traceWidth;
    s.traceHeight = controls.traceHeight;
    s.rate = rate;
    for (int i = 0; i < completedCount(list); ++i) {
        const Measurement& m = list.entries[static_cast<std::size_t>(i)];
        // The march starts at the first end where it is drawn: a measurement keeps its screen
        // pixels when the view moves (to another section too), and so do its dashes.
        if (m.marching && m.interval > 0)
            s.marching.push_back(
                {frameAtPixel(s.firstVisible, truncatePixel(m.x1), settings.sweepNumerator, settings.sweepDenominator),
                 m.interval});
    }
    return s;
}

EventMark RecordingReadings::keptInterval(const Measurement& m, const ViewSettings& settings) {
    // The start frame comes from the measurement at the current sweep, so the kept mark stays in
    // file frames while the sweep changes.
    return {measurementStartSample(m, settings.sweepNumerator, settings.sweepDenominator), m.interval, m.label};
}

AxisScene RecordingReadings::axisScene(const Recording& recording, const LeadSettings& leads,
                                       const ViewSettings& settings, const ViewControls& controls,
                                       MilliRate rate) const {
    AxisScene a;
    a.traceWidth = controls.traceWidth;
    a.traceHeight = controls.traceHeight;
    a.rowHeight = rowHeight(controls.traceHeight, recording.shownCount);
    a.globalGain = controls.globalGain;
    a.moveMode = controls.moveMode;
    a.clipping = settings.clippingOn;
    // A square brush spans brushWidth rows, at least one; any other shape spans one row.
    a.brushRows = settings.brushShape == BrushShape::Square ? std::max(1, settings.brushWidth) : 1;
    a.view = AxisView{int64_t{recording.sectionStart} + controls.firstSample, controls.traceWidth,
                      settings.sweepNumerator, settings.sweepDenominator, rate};
    a.header = recording.header;
    // The store's frames drawn in the last columns, with the one whose line runs into them.
    const int64_t labelFrom =
        std::max<int64_t>(0, frameAtPixel(controls.firstSample, controls.traceWidth - ScaleLabelColumns,
                                          settings.sweepNumerator, settings.sweepDenominator) -
                                 1);
    const int64_t labelTo = std::min<int64_t>(
        recording.loadedSamples,
        frameAtPixel(controls.firstSample, controls.traceWidth, settings.sweepNumerator, settings.sweepDenominator) +
            1);
    const std::vector<int> channels = shownChannels(leads, recording.shownCount, MaxChannels);
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const int c = channels[k];
        const auto lead = static_cast<std::size_t>(c);
        MillivoltBar b;
        b.slot = static_cast<int>(k);
        b.rowCentre = leads.position[k];
        b.unitsPerMillivolt = rawUnitsPerMillivolt(recording.channelTable.cell(ChannelColumn::Gain, c + 1));
        b.gainDivisor = leads.gainDivisor[lead];
        b.clipWidth = leads.clipWidth[lead];
        b.pixels = millivoltBarPixels(b.unitsPerMillivolt, controls.globalGain, b.gainDivisor);
        // When the range is empty, the bar keeps its default low and high.
        if (labelFrom < labelTo) {
            const int16_t* row = recording.sampleMatrix.row(c);
            // The low and high come from the store only, never from the file.
            const auto [low, high] = std::minmax_element(row + labelFrom, row + labelTo);
            b.low = *low;
            b.high = *high;
        }
        a.bars.push_back(b);
    }
    return a;
}

std::vector<std::string> RecordingReadings::marksWithin(int64_t first, int64_t end, MilliRate rate) const {
    std::vector<std::string> out;
    const auto [from, to] = marks.within(first, end);
    for (std::size_t i = from; i < to; ++i)
        if (marks[i].lastFrame() >= first) out.push_back(pageMarkText(marks[i], rate));
    return out;
}

}  // namespace velundia
