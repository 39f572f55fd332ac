/*
 * Turns the header's study date, study time and export start texts into calendar clock times and
 * moves them on by a number of frames at a given rate. Dates are parsed in three separator styles
 * and checked by a round trip between civil dates and day counts. Clock arithmetic runs in whole
 * seconds plus a subsecond in 100 ns ticks. frameClockTime dates the export start by the study
 * date, moving to the next day when the export start is earlier than the study time;
 * exportClockTime falls back to an undated clock.
 */
#include "recording/StudyClock.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace velundia {

namespace {

// Day count of a civil date, with 1970-01-01 as day 0, valid for negative years too. The year is
// shifted to begin in March so the leap day comes last, and an era is 400 years of 146097 days.
int64_t daysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same March-based year and 400-year eras.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool validDate(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1) return false;
    int yy = 0, mm = 0, dd = 0;
    // Day d is counted on from the month's first day, so a day past the month's end lands in the
    // next month and fails: 2023-02-29 becomes March 1.
    civilFromDays(daysFromCivil(y, m, 1) + d - 1, yy, mm, dd);
    return mm == m;
}

// The numbers of a text split at one separator character; empty when any part is not digits.
std::vector<int> numbersAt(const std::string& text, char separator, std::vector<std::size_t>* widths = nullptr) {
    std::vector<int> numbers;
    std::string part;
    auto take = [&]() {
        // Parts longer than four digits are refused, which also keeps std::stoi within int.
        if (part.empty() || part.size() > 4) return false;
        numbers.push_back(std::stoi(part));
        if (widths) widths->push_back(part.size());
        part.clear();
        return true;
    };
    for (char c : text) {
        if (c == separator) {
            if (!take()) return {};
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            part += c;
        } else {
            return {};
        }
    }
    if (!take()) return {};
    return numbers;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool parseStudyDate(const std::string& raw, bool twoDigitYears, int& y, int& m, int& d) {
    const std::string text = trimmed(raw);
    std::vector<std::size_t> widths;
    std::vector<int> n;
    if (!(n = numbersAt(text, '/', &widths)).empty() && n.size() == 3) {
        m = n[0], d = n[1], y = n[2];
    } else if (widths.clear(), !(n = numbersAt(text, '-', &widths)).empty() && n.size() == 3 && widths[0] == 4) {
        y = n[0], m = n[1], d = n[2];
    } else if (widths.clear(), !(n = numbersAt(text, '.', &widths)).empty() && n.size() == 3) {
        d = n[0], m = n[1], y = n[2];
    } else {
        return false;
    }
    // In the dash form the year is the first part; in the slash and dot forms it is the third.
    const std::size_t yearWidth = y == n[0] && widths[0] == 4 ? 4 : widths[2];
    if (yearWidth == 2) {
        if (!twoDigitYears) return false;
        // Two-digit years pivot at 85: 85..99 become 1985..1999 and 00..84 become 2000..2084, the
        // same range the callers accept.
        y += y >= 85 ? 1900 : 2000;
    } else if (yearWidth != 4) {
        return false;
    }
    return validDate(y, m, d);
}

namespace {

bool parseTime(const std::string& raw, int& h, int& min, int& s) {
    const std::vector<int> n = numbersAt(trimmed(raw), ':');
    if (n.size() != 2 && n.size() != 3) return false;
    h = n[0], min = n[1], s = n.size() == 3 ? n[2] : 0;
    // Seconds are optional and default to 0; no part can be negative, because only digits pass
    // numbersAt.
    return h < 24 && min < 60 && s < 60;
}

}  // namespace

std::optional<ClockTime> studyStart(const ExportHeader& header) {
    ClockTime s;
    if (!parseStudyDate(header.studyDate.text(), true, s.year, s.month, s.day)) return std::nullopt;
    if (!parseTime(header.studyTime.text(), s.hour, s.minute, s.second)) return std::nullopt;
    if (s.year < 1985 || s.year > 2084) return std::nullopt;
    return s;
}

ClockTime clockAfter(const ClockTime& start, int64_t samples, int64_t milliRate) {
    // In 100 ns: samples x 1000 / milliRate seconds.
    const int64_t ticks = samples * 1000 * 10000000 / std::max<int64_t>(milliRate, 1) + start.subsecond;
    const int64_t seconds = ticks / 10000000;
    ClockTime out;
    out.subsecond = static_cast<int>(ticks % 10000000);
    const int64_t total = daysFromCivil(start.year, start.month, start.day) * 86400 + start.hour * 3600 +
                          start.minute * 60 + start.second + seconds;
    const int64_t days = total / 86400;
    const int64_t rest = total % 86400;
    civilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

std::optional<ClockTime> frameClockTime(const ExportHeader& header, int64_t frame, int64_t milliRate) {
    ClockTime s;
    if (!parseStudyDate(header.studyDate.text(), true, s.year, s.month, s.day) || s.year < 1985 || s.year > 2084)
        return std::nullopt;
    int studyHour = 0, studyMinute = 0, studySecond = 0;
    const bool studyTime = parseTime(header.studyTime.text(), studyHour, studyMinute, studySecond);
    if (parseTime(header.exportStart.text(), s.hour, s.minute, s.second)) {
        // The export began after the study did: an earlier clock time is the next day's.
        const int exportSeconds = s.hour * 3600 + s.minute * 60 + s.second;
        if (studyTime && exportSeconds < studyHour * 3600 + studyMinute * 60 + studySecond) {
            const ClockTime midnight{s.year, s.month, s.day, 0, 0, 0, 0};
            // 86400 frames at one a second is exactly one day, so moving on from midnight carries
            // month and year ends over correctly.
            const ClockTime nextDay = clockAfter(midnight, 86400, 1000);
            s.year = nextDay.year, s.month = nextDay.month, s.day = nextDay.day;
        }
    } else if (studyTime) {
        s.hour = studyHour, s.minute = studyMinute, s.second = studySecond;
    } else {
        return std::nullopt;
    }
    return clockAfter(s, frame, milliRate);
}

std::optional<ExportClock> exportClockTime(const ExportHeader& header, int64_t frame, int64_t milliRate) {
    ClockTime start;
    if (!parseTime(header.exportStart.text(), start.hour, start.minute, start.second)) return std::nullopt;
    if (const std::optional<ClockTime> dated = frameClockTime(header, frame, milliRate))
        return ExportClock{*dated, true};
    // Without a usable date, the export start alone is moved on and marked as not dated.
    return ExportClock{clockAfter(start, frame, milliRate), false};
}

}  // namespace velundia
