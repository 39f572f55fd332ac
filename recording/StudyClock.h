#pragma once

#include "recording/ExportHeader.h"

#include <cstdint>
#include <optional>

namespace velundia {

// A moment on the calendar and the clock, as outputs state it.
struct ClockTime {
    int year = 1985, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int subsecond = 0;  // in units of 100 nanoseconds
};

// The header's study date and time when both read as a date (month/day/year as the lab system
// writes it, or year-month-day, or day.month.year; two-digit years 85..99 are 19xx, the rest
// 20xx) and a time (hh:mm or hh:mm:ss) within the years 1985..2084; else nothing.
std::optional<ClockTime> studyStart(const ExportHeader& header);

// start moved on by a number of samples at milliRate (thousandths of a sample a second).
ClockTime clockAfter(const ClockTime& start, int64_t samples, int64_t milliRate);

// When frame `frame` of the recording was recorded: the study date with the export's start
// time (exportStart), or the study time when exportStart is no time, plus frame / rate. The
// file's frames begin at the export's start; an export start earlier in the day than the study
// time lies past midnight, on the next day. Nothing when the study date or both times are no
// date and time. Every output that states a clock time takes it from here.
std::optional<ClockTime> frameClockTime(const ExportHeader& header, int64_t frame, int64_t milliRate);

// The clock time of frame `frame` as the export's start time (exportStart) states it, for the
// pictures' time axis and the page header: nothing when exportStart is no time (no other time
// stands in for it). `dated` when the study date is known too (the date is frameClockTime's);
// without it only the time of day is meant and the date fields are not to be shown.
struct ExportClock {
    ClockTime time;
    bool dated = false;
};
std::optional<ExportClock> exportClockTime(const ExportHeader& header, int64_t frame, int64_t milliRate);

// A date as the lab system writes it (month/day/year), or year-month-day, or day.month.year;
// two-digit years only when twoDigitYears (85..99 are 19xx, the rest 20xx).
bool parseStudyDate(const std::string& text, bool twoDigitYears, int& year, int& month, int& day);

}  // namespace velundia
