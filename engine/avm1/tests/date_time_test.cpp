// Calendar arithmetic of Date, and the local zone's offset under the present rules.
#include "engine/avm1/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace parlo::avm1 {
namespace {

// Checks that SplitTime and MakeTimeValue undo each other on milliseconds since 1970, with months
// counted from 0 and week days from Sunday as 0. It then checks how MakeTimeValue carries fields
// out of range, and what LocalOffset and LocalToUtc give in two zones. The zone test changes TZ
// for the whole process and puts it back at the end.
TEST(DateTime, SplitsTimesOnBothSidesOfTheEpoch) {
  struct Row {
    double t;
    double year, month, date, hours, minutes, seconds, ms, weekDay;
  };
  // Days must round down: -1 falls in day -1 with 86399999 ms left, which is 23:59:59.999. The
  // last two rows lie 100 million days either side of the epoch.
  const Row rows[] = {
      {0, 1970, 0, 1, 0, 0, 0, 0, 4},
      {-1, 1969, 11, 31, 23, 59, 59, 999, 3},
      {951782400000, 2000, 1, 29, 0, 0, 0, 0, 2},  // a leap day of a year divisible by 400
      {1594844387653, 2020, 6, 15, 20, 19, 47, 653, 3},
      {-8.64e15, -271821, 3, 20, 0, 0, 0, 0, 2},
      {8.64e15, 275760, 8, 13, 0, 0, 0, 0, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.t);
    CalendarTime c = SplitTime(r.t);
    EXPECT_EQ(c.year, r.year);
    EXPECT_EQ(c.month, r.month);
    EXPECT_EQ(c.date, r.date);
    EXPECT_EQ(c.hours, r.hours);
    EXPECT_EQ(c.minutes, r.minutes);
    EXPECT_EQ(c.seconds, r.seconds);
    EXPECT_EQ(c.ms, r.ms);
    EXPECT_EQ(c.weekDay, r.weekDay);
    EXPECT_EQ(MakeTimeValue(c.year, c.month, c.date, c.hours, c.minutes, c.seconds, c.ms), std::floor(r.t));
  }
}

TEST(DateTime, FieldsOutOfRangeCarryIntoTheNextOnes) {
  // 2000-13-32 24:60:60.1000 is 2001-03-05 01:01:01.000; negative fields count back.
  EXPECT_EQ(MakeTimeValue(2000, 13, 32, 24, 60, 60, 1000), MakeTimeValue(2001, 2, 5, 1, 1, 1, 0));
  // Month -1 is December 1999, date 0 is the day before its first, and hour -1 goes back to 23:00
  // on November 29.
  EXPECT_EQ(MakeTimeValue(2000, -1, 0, -1, 0, 0, 0), MakeTimeValue(1999, 10, 29, 23, 0, 0, 0));
  EXPECT_EQ(MakeTimeValue(2000.9, 0.9, 1.9, 0, 0, 0, 0.9), MakeTimeValue(2000, 0, 1, 0, 0, 0, 0));
  EXPECT_TRUE(std::isnan(MakeTimeValue(2000, std::nan(""), 1, 0, 0, 0, 0)));
  EXPECT_TRUE(std::isinf(MakeTimeValue(2000, 0, INFINITY, 0, 0, 0, 0)));
}

#ifndef _WIN32
// A zone whose rules changed: +05:30 until 1986, +05:45 since. Every year takes today's.
TEST(DateTime, LocalOffsetUsesThePresentRulesForEveryYear) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string old = saved ? saved : "";
  setenv("TZ", "Asia/Kathmandu", 1);
  tzset();
  for (double t : {0.0, 981152406000.0, -8.64e15, 8.64e15}) EXPECT_EQ(LocalOffset(t), 345 * 60000.0) << t;
  EXPECT_EQ(LocalToUtc(345 * 60000.0), 0);
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  EXPECT_EQ(LocalOffset(MakeTimeValue(1900, 0, 15, 12, 0, 0, 0)), 3600000.0);
  EXPECT_EQ(LocalOffset(MakeTimeValue(1900, 6, 15, 12, 0, 0, 0)), 7200000.0);  // today's summer time
  if (saved)
    setenv("TZ", old.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}
#endif

}  // namespace
}  // namespace parlo::avm1
