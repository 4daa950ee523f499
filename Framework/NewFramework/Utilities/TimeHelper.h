#pragma once

#include <string>

class CLoc;

// Short texts of a point in time for the tournament screens: a date, or a countdown when near.
namespace TimeHelper
{
// A countdown in whole minutes ("in 1 minute") while the target is less than the limit (seconds)
// ahead, "in less than a minute" under a minute, otherwise the date from the pattern (prefixed
// "on "). Compact drops "in " and "on " and says "< 1 minute". Times in milliseconds since 1970.
std::string CreateDateOrCountDownString(CLoc* loc, unsigned long long targetMs, unsigned long long nowMs,
                                        unsigned long long countdownLimitSeconds, const std::string& pattern,
                                        bool compact);
// The local time of the seconds through strftime; "%Z" becomes the zone's abbreviation, or
// nothing when that is longer than five characters.
std::string CreateDateTimeString(long seconds, std::string pattern);
} // namespace TimeHelper
