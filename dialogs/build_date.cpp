/*
 * Turns the build time, compiled in as seconds since 1970, into a UTC calendar day and into
 * English text, both through DayOf, so the two agree.
 */
#include "dialogs/build_date.h"

#include <cstdio>

#ifndef KESTRAVO_BUILD_EPOCH
#error "KESTRAVO_BUILD_EPOCH must give the build time in seconds since 1970"
#endif

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::chrono::year_month_day DayOf(std::int64_t epochSeconds) {
  using namespace std::chrono;
  // floor, not a cast: a time before 1970 belongs to the day that began before it.
  return year_month_day(floor<days>(sys_seconds(seconds(epochSeconds))));
}

} // namespace

std::string FormatBuildDate(std::chrono::year_month_day date) {
  // Month 0 or 13 would index outside kMonths below, so an invalid date leaves here.
  if (!date.ok()) return "??? ?? ????";
  char text[32];
  // A one-digit day is padded with a blank: 5 March 2024 gives "Mar  5 2024", 11 characters like
  // any date with a four-digit year.
  std::snprintf(text, sizeof text, "%s %2u %04d", kMonths[unsigned(date.month()) - 1],
                unsigned(date.day()), int(date.year()));
  return text;
}

std::string FormatBuildDate(std::int64_t epochSeconds) {
  return FormatBuildDate(DayOf(epochSeconds));
}

std::chrono::year_month_day BuildDay() {
  return DayOf(std::int64_t{KESTRAVO_BUILD_EPOCH});
}

const char* BuildDate() {
  // Formatted once, at the first call; being static, the string keeps the returned pointer valid
  // after the return.
  static const std::string text = FormatBuildDate(std::int64_t{KESTRAVO_BUILD_EPOCH});
  return text.c_str();
}
