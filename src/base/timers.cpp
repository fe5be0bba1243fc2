/*
 * Reads the system clocks for elapsed times and for date and time texts. Each elapsed clock keeps
 * its own base, set by its first call, which returns 0. Wall time is built from local calendar
 * fields, so a shift of local time shows up in it.
 */
#include "base/timers.h"

#include <ctime>

#include "base/numfmt.h"

namespace korva {

namespace {
// Negative means not started yet.
long long wall0 = -1;
double cpu0 = -1;

std::tm localnow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Days from 1 January 1970 in the Gregorian calendar.
long long daycount(int y, int m, int d) {
  // Years are counted from March, so a leap day falls at the end of its year; 1 January 1970
  // becomes month 10 of 1969 and gives 0.
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

int iwall() {
  std::tm tm = localnow();
  int year = tm.tm_year + 1900;
  long long t = 0;
  // Up to the year 2000 the time is taken as 0.
  if (year > 2000) {
    long long days = daycount(year, tm.tm_mon + 1, tm.tm_mday);
    t = ((days * 24 + tm.tm_hour) * 60 + tm.tm_min) * 60 + tm.tm_sec;
  }
  if (wall0 < 0) {
    wall0 = t;
    return 0;
  }
  return static_cast<int>(t - wall0);
}

double timnow() {
  std::timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  double t = static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
  if (cpu0 < 0) {
    cpu0 = t;
    return 0;
  }
  return t - cpu0;
}

std::string uxtime() {
  std::tm tm = localnow();
  return fmti(tm.tm_hour, 2, 2) + ":" + fmti(tm.tm_min, 2, 2) + ":" + fmti(tm.tm_sec, 2, 2);
}

std::string uxdate() {
  std::tm tm = localnow();
  return fmti(tm.tm_mday, 2, 2) + "-" + fmti(tm.tm_mon + 1, 2, 2) + "-" +
         fmti(tm.tm_year + 1900, 4, 4);
}

}  // namespace korva
