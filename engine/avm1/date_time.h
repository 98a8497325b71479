// Calendar arithmetic of the script engine's Date: proleptic Gregorian days from the epoch in
// milliseconds, and the local time zone's offset as the system reports it.
#pragma once
#include <cstdint>

namespace parlo::avm1 {

constexpr double kMsPerDay = 86400000;

struct CalendarTime {
  double year = 0, month = 0, date = 1;  // month 0-11, date 1-31
  double hours = 0, minutes = 0, seconds = 0, ms = 0;
  double weekDay = 0;  // 0 Sunday
};

// The fields of a time value (milliseconds from 1970-01-01 UTC); it must be finite.
CalendarTime SplitTime(double t);
// The time value of the fields; each is taken as an integer and may be out of its range (the
// 32nd day of a month is the next month's first). NaN when a field other than the year is NaN
// or the month is infinite; an infinite day or time gives an infinite value.
double MakeTimeValue(double year, double month, double date, double hours, double minutes, double seconds,
                     double ms);
// Milliseconds the local zone is ahead of UTC at the UTC time `t`, daylight saving included.
double LocalOffset(double t);
// The UTC time of a local time value.
double LocalToUtc(double local);
// Now, in milliseconds from the epoch.
double CurrentTimeValue();

}  // namespace parlo::avm1
