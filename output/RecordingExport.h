#pragma once

#include "filter/FilterDesign.h"
#include "recording/ChannelRecord.h"
#include "recording/ExportHeader.h"
#include "recording/FrameSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velundia {

// A note at a place in the recording, as exports carry them (EDF+ annotations).
struct ExportAnnotation {
    int64_t sample = 0;           // frame of the recording where it begins
    int64_t durationSamples = 0;  // 0: a moment
    std::string text;
    bool operator==(const ExportAnnotation& o) const {
        return sample == o.sample && durationSamples == o.durationSamples && text == o.text;
    }
};

// What an export writes: the file's own header and channel records (file order, whatever the
// window shows), the recording's rate and the stretch of frames [from, to).
struct RecordingExport {
    ExportHeader header;
    std::vector<ChannelRecord> channels;
    int64_t milliRate = 1000 * 1000;  // samples per second in thousandths
    bool rateAssumed = false;         // no channel text gave the rate
    int64_t from = 0;
    int64_t to = 0;
    bool anonymize = false;  // nothing of the patient or the study in the output
    std::vector<ExportAnnotation> annotations;
    // The display filter each channel's frames went through ("as shown"); empty: as recorded.
    std::vector<LeadFilter> filters;
};

// Told how many of the frames are written; returning false stops the export.
using ExportProgress = std::function<bool(int64_t done, int64_t total)>;

// The lead name without its trailing spaces.
std::string trimmedLeadName(const ChannelRecord& channel);

// Raw units per millivolt of a channel: 80 x 215 when its gain text is exactly "2mv", else
// 80 x 86, the twelve-lead sheet's calibration applied to each channel by its own gain text.
// The exports and the amplitude readings both take it from here.
int32_t rawUnitsPerMillivolt(const std::string& gainText);
inline int32_t rawUnitsPerMillivolt(const ChannelRecord& channel) { return rawUnitsPerMillivolt(channel.gain.text()); }

// True when [from, to) is a stretch of at least one of frameCount frames; else false with a reason.
bool exportStretch(int64_t frameCount, int64_t& from, int64_t& to, std::string& error);

// The stretch [from, to) cut to the frames the file really holds: to is lowered to
// source.framesHeld(). False with a reason when the file ends at or before from.
bool heldStretch(const FrameSource& source, int64_t from, int64_t& to, std::string& error);

// True when the export of [from, to) ended early because the file holds fewer frames.
inline bool endedEarly(const FrameSource& source, int64_t to) { return source.framesHeld() < to; }

// One line for the user: where the file ended and what the export holds.
std::string endedEarlyText(const FrameSource& source, int64_t from);

// A file text (Latin-1 bytes, as the recording holds them) as printable ASCII, as EDF+ headers
// and annotations require: a letter with an accent becomes its plain letter (e with an acute
// accent e, u with a diaeresis u, c with a cedilla c), every other byte outside 32..126 '_'.
std::string printableAscii(const std::string& text);

}  // namespace velundia
