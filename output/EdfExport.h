#pragma once

#include "output/RecordingExport.h"
#include "recording/ExportHeader.h"
#include "recording/FrameSource.h"
#include "recording/StudyClock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velundia {

// A rate in thousandths a second as decimal text without trailing zeros ("1000", "2000.5").
std::string rateText(int64_t milliRate);

// EDF+ stores a rate as a whole number of samples per data record of a stated duration, and a
// file as a whole number of records. The record is chosen so that both are exact: its samples
// give the rate exactly and its frames divide the exported frames, so the file holds those
// frames and nothing else. Durations are whole microseconds as EDFlib takes them: 1 ms to 60 s
// in steps of 10 us, or 1 us to 9999 us; a record of every channel stays within a megabyte.
// Among the records that fit, the longest of 0.1 s to 1 s, else the longest shorter one (one
// frame at the least), else the shortest longer one. 1000 frames a second: 2600 frames are 4
// records of 0.65 s, 12345 frames 15 of 0.823 s, 20011 frames (a prime) 20011 of 1 ms.
struct EdfRecordShape {
    int samplesPerRecord = 0;
    int64_t durationMicro = 0;  // in microseconds
    int64_t records = 0;
};
// Nothing, with a reason that names the rate, when no record fits.
std::optional<EdfRecordShape> edfRecordShape(int64_t milliRate, int channels, int64_t frames, std::string& why);
// The shape above first, then every other exact one of more records, fewest first: the writer
// takes the first whose records hold all the annotations. Empty, with the reason, when none fits.
std::vector<EdfRecordShape> edfRecordShapes(int64_t milliRate, int channels, int64_t frames, std::string& why);

// Signal labels: lead names with trailing spaces trimmed, cut to 16 characters, printable, and
// made unique by a number at their end ("V1", "V1 2").
std::vector<std::string> edfSignalLabels(const std::vector<ChannelRecord>& channels);

// Writes the stretch as an EDF+C file at path through EDFlib: one signal per channel in channel
// order, digital -32768..32767, millivolts by the channel's calibration, prefiltering from the
// channel texts, patient and recording fields from the header (or the anonymous convention), the
// clock time of the first frame (frameClockTime; "Startdate X" when it is unknown or not to be
// told), an annotation for an assumed rate and one per export annotation within the frames
// (annotationsWithin), each whole and in UTF-8 (output/EdfAnnotations). When the annotations do
// not fit even the shortest records with the most annotation signals, nothing is written and the
// reason says how many there are. Reads the source a stretch of records at a time. The file holds only frames
// the source holds: when the recording's file ends before the stretch does (also while it is
// written), the file ends at its last whole frame, with an annotation there; the caller learns
// it from source.framesHeld(). False with a reason on failure, when no record holds the frames
// exactly, or when progress says stop.
bool writeEdf(FrameSource& source, const RecordingExport& job, const std::string& path,
              const ExportProgress& progress, std::string& error);

}  // namespace velundia
