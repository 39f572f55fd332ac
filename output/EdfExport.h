#pragma once

#include "output/RecordingExport.h"
#include "recording/ExportHeader.h"
#include "recording/FrameSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velundia {

// EDF+ stores a rate as a whole number of samples per data record of a stated duration
// (1 ms to 60 s, in steps of 10 microseconds). The record is chosen so that the two give the
// rate exactly: the shortest duration that holds a whole number of samples, lengthened towards
// one second (to a duration that divides a second where one fits) while a record of every
// channel stays within a megabyte. 2000 per second gives 2000 samples a second, 2000.5 gives
// 4001 samples in 2 s. A rate that needs records longer than 60 s (500.001) is rounded to whole
// samples per second, and exact is false.
struct EdfRecordShape {
    int samplesPerRecord = 0;
    int duration = 0;  // in units of 10 microseconds
    bool exact = true;
};
EdfRecordShape edfRecordShape(int64_t milliRate, int channels);

// A moment as EDF+ start date and time.
struct EdfStart {
    int year = 1985, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int subsecond = 0;  // in units of 100 nanoseconds
};
// The header's study date and time when both read as a date (month/day/year as the lab system
// writes it, or year-month-day, or day.month.year; two-digit years 85..99 are 19xx, the rest
// 20xx) and a time (hh:mm or hh:mm:ss) within the years EDF+ can hold; else nothing.
std::optional<EdfStart> studyStart(const ExportHeader& header);
// A header date as studyStart reads it (two-digit years only when twoDigitYears says so).
bool readHeaderDate(const std::string& text, bool twoDigitYears, int& year, int& month, int& day);
// start moved on by a number of samples at rate.
EdfStart edfStartAfter(const EdfStart& start, int64_t samples, int64_t milliRate);

// Signal labels: lead names with trailing spaces trimmed, cut to 16 characters, printable, and
// made unique by a number at their end ("V1", "V1 2").
std::vector<std::string> edfSignalLabels(const std::vector<ChannelRecord>& channels);

// Writes the stretch as an EDF+C file at path through EDFlib: one signal per channel in channel
// order, digital -32768..32767, millivolts by the channel's calibration, prefiltering from the
// channel texts, patient and recording fields from the header (or the anonymous convention), an
// annotation for an assumed or rounded rate and one per export annotation. Reads the source a
// stretch of records at a time. False with a reason on failure or when progress says stop.
bool writeEdf(FrameSource& source, const RecordingExport& job, const std::string& path,
              const ExportProgress& progress, std::string& error);

}  // namespace velundia
