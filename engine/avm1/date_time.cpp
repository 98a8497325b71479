#include "engine/avm1/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace parlo::avm1 {

namespace {

// Days from 1970-01-01 of a civil date (month 1-12), for any year.
double DaysFromCivil(double y, double m, double d) {
  y -= m <= 2;
  double era = std::floor(y / 400);
  double yoe = y - era * 400;
  double mp = m > 2 ? m - 3 : m + 9;
  double doy = std::floor((153 * mp + 2) / 5) + d - 1;
  double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(double z, double& y, double& m, double& d) {
  z += 719468;
  double era = std::floor(z / 146097);
  double doe = z - era * 146097;
  double yoe =
      std::floor((doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
  y = yoe + era * 400;
  double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
  double mp = std::floor((5 * doy + 2) / 153);
  d = doy - std::floor((153 * mp + 2) / 5) + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

double Mod(double a, double b) {
  double r = std::fmod(a, b);
  return r < 0 ? r + b : r;
}

}  // namespace

CalendarTime SplitTime(double t) {
  t = std::floor(t);
  CalendarTime c;
  double day = std::floor(t / kMsPerDay);
  double within = t - day * kMsPerDay;
  double m = 0;
  CivilFromDays(day, c.year, m, c.date);
  c.month = m - 1;
  c.hours = std::floor(within / 3600000);
  c.minutes = Mod(std::floor(within / 60000), 60);
  c.seconds = Mod(std::floor(within / 1000), 60);
  c.ms = Mod(within, 1000);
  c.weekDay = Mod(day + 4, 7);
  return c;
}

double MakeTimeValue(double year, double month, double date, double hours, double minutes, double seconds,
                     double ms) {
  for (double v : {month, date, hours, minutes, seconds, ms})
    if (std::isnan(v)) return std::nan("");
  // The year goes through a 32-bit integer: what does not fit (NaN and the infinities too)
  // becomes its lowest value.
  year = std::isfinite(year) && std::fabs(year) < 2147483648.0 ? std::trunc(year) : -2147483648.0;
  if (!std::isfinite(month)) return std::nan("");
  month = std::trunc(month);
  double y = year + std::floor(month / 12);
  double mn = Mod(month, 12);
  double day = DaysFromCivil(y, mn + 1, 1) + std::trunc(date) - 1;
  double time =
      std::trunc(hours) * 3600000 + std::trunc(minutes) * 60000 + std::trunc(seconds) * 1000 + std::trunc(ms);
  return day * kMsPerDay + time;
}

// The zone's present rules hold for every year, as they do on the system the original ran on: a
// time is looked up in the year of this century with the same calendar (leap year, weekday of
// January 1st), which every system's tables cover.
double LocalOffset(double t) {
  if (!std::isfinite(t)) return 0;
  double day = std::floor(t / kMsPerDay), y = 0, m = 0, d = 0;
  CivilFromDays(day, y, m, d);
  auto leap = [](double year) { return Mod(year, 4) == 0 && (Mod(year, 100) != 0 || Mod(year, 400) == 0); };
  double jan1 = DaysFromCivil(y, 1, 1), weekDay = Mod(jan1 + 4, 7);
  double shift = 0;
  for (double candidate = 2000; candidate < 2028; ++candidate) {
    double c1 = DaysFromCivil(candidate, 1, 1);
    if (leap(candidate) == leap(y) && Mod(c1 + 4, 7) == weekDay) {
      shift = (c1 - jan1) * kMsPerDay;
      break;
    }
  }
  std::time_t seconds = std::time_t(std::floor((t + shift) / 1000));
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &seconds) != 0) return 0;
#else
  if (!localtime_r(&seconds, &local)) return 0;
#endif
  double localSeconds = DaysFromCivil(local.tm_year + 1900.0, local.tm_mon + 1.0, local.tm_mday) * 86400 +
                        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  return (localSeconds - double(seconds)) * 1000;
}

double LocalToUtc(double local) {
  double guess = local - LocalOffset(local);
  return local - LocalOffset(guess);
}

double CurrentTimeValue() {
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace parlo::avm1
