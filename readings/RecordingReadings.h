#pragma once

#include "interaction/Measurement.h"
#include "interaction/MeasurementReadings.h"
#include "readings/Amplitude.h"
#include "readings/AxisDrawing.h"
#include "readings/EventMarks.h"
#include "readings/ReadingsFile.h"
#include "readings/ReadingsOverlay.h"
#include "recording/FrameSource.h"
#include "recording/LeadSettings.h"
#include "recording/Recording.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace velundia {

// The readings of the open recording beyond the divider's own: its markers and kept intervals
// in file frames, the snap option, and the amplitudes of the measurements, read from the frames
// as shown (the loaded section from the store, any other frame from the file).
class RecordingReadings {
public:
    EventMarks marks;
    // The reader's corrections of the study analysis's marks, saved with the readings.
    std::vector<StudyMarkCorrection> studyCorrections;
    RecordingIdentity identity;  // of the open recording, for the readings file
    bool snap = false;           // ends placed near a deflection go to its extreme
    // Off at start, kept across opens like snap: the time axis with the 1 mV bars (screen and
    // paper), and the header on printed pages (never on de-identified ones).
    bool axis = false;
    bool pageHeader = false;

    // The recording's frames as shown, opened when a reading needs frames outside the loaded
    // section (null with a reason when they cannot be read).
    std::function<std::unique_ptr<FrameSource>(std::string& error)> openFileFrames;
    // Whether a file channel is shown through a display filter: its readings say so.
    std::function<bool(int fileChannel)> filtered;

    // A new recording: no marks, nothing remembered of the old one.
    void opened(const RecordingIdentity& id);
    // The shown values changed (another section, a filter): amplitudes are read again.
    void valuesChanged();

    // The lead (store channel) a measurement's amplitudes are read on: the one whose row holds
    // its bar, else the current lead.
    int leadOf(const Measurement& m, const Recording& recording, const LeadSettings& leads,
               const ViewSettings& settings, const ViewControls& controls) const;
    // Fills the lead and mV columns of each reading (reading i is completed measurement i).
    void fillAmplitudes(std::vector<MeasurementReading>& readings, const MeasurementList& list,
                        const Recording& recording, const LeadSettings& leads, const ViewSettings& settings,
                        const ViewControls& controls) const;

    // Where an end placed at (x, y) goes: x itself, or with snap on, the extreme of the lead at
    // that height (the current lead outside every row) within a few pixels.
    int snapped(int x, int y, const Recording& recording, const LeadSettings& leads, const ViewSettings& settings,
                const ViewControls& controls) const;

    // What the trace box draws of the readings at this view.
    ReadingsScene scene(const MeasurementList& list, const Recording& recording, const ViewSettings& settings,
                        const ViewControls& controls, MilliRate rate) const;

    // The time axis and the 1 mV bars of the shown leads at this view (row centres as the last
    // render stored them).
    AxisScene axisScene(const Recording& recording, const LeadSettings& leads, const ViewSettings& settings,
                        const ViewControls& controls, MilliRate rate) const;
    // The marks of file frames [first, end) as the page header lists them.
    std::vector<std::string> marksWithin(int64_t first, int64_t end, MilliRate rate) const;

    // A completed measurement as a kept interval of the recording (its label as its text).
    static EventMark keptInterval(const Measurement& m, const ViewSettings& settings);

private:
    using StretchKey = std::tuple<int, int64_t, int64_t>;  // file channel, first, last
    // Stretches that needed the file, and the file: kept between readings, dropped when the shown
    // values change.
    mutable std::map<StretchKey, StretchValues> read_;
    mutable std::unique_ptr<FrameSource> file_;
    mutable std::string fileError_;
};

}  // namespace velundia
