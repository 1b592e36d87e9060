// The build date as the About box shows it: "Mmm dd yyyy", the form of the compiler's __DATE__
// ("Dec  9 2026", "Dec 25 2026"): the English month abbreviation, the day right-aligned in two
// places, the year. The formatting is a pure function of a date so that it can be checked with
// any date; the date of this build is fixed when the build is configured.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The text of a calendar date; a date that is not valid gives "??? ?? ????".
std::string FormatBuildDate(std::chrono::year_month_day date);
// The text of the UTC date that holds this many seconds after 1970-01-01 00:00 UTC.
std::string FormatBuildDate(std::int64_t epochSeconds);

// The day of this build in UTC, as BuildDate names it.
std::chrono::year_month_day BuildDay();

// The date of this build in UTC, taken from SOURCE_DATE_EPOCH when the build was configured
// with it (so that a build can be reproduced), else from the moment it was configured.
const char* BuildDate();
