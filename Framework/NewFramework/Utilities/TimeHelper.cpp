#include "Framework/NewFramework/Utilities/TimeHelper.h"

#include <ctime>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
constexpr const char* kZonePlaceholder = "<REPLACE>";
// Longer zone names are full names ("Central European Standard Time"), too wide for the screens.
constexpr size_t kLongestZoneName = 5;

std::string FormatLocalTime(const std::tm& local, const std::string& pattern)
{
    if (pattern.empty())
        return std::string();
    // strftime answers 0 both for an empty result and for a small buffer: grow a few times.
    for (size_t size = 256; size <= 65536; size *= 4)
    {
        std::string out(size, '\0');
        const size_t written = std::strftime(out.data(), out.size(), pattern.c_str(), &local);
        if (written > 0)
        {
            out.resize(written);
            return out;
        }
    }
    return std::string();
}
} // namespace

namespace TimeHelper
{
std::string CreateDateOrCountDownString(CLoc* loc, unsigned long long targetMs, unsigned long long nowMs,
                                        unsigned long long countdownLimitSeconds, const std::string& pattern,
                                        bool compact)
{
    // The date prefix.
    const std::string datePrefix = compact ? "" : "on ";

    // A past target is a date.
    if (targetMs < nowMs)
        return datePrefix + CreateDateTimeString(static_cast<long>(targetMs / 1000), pattern);

    // A future one counts down while near enough.
    const unsigned long long ahead = targetMs - nowMs;
    if (ahead <= 59999)
        return compact ? "< 1 minute" : "in less than a minute";
    if (ahead / 1000 < countdownLimitSeconds && loc)
    {
        const unsigned long long minutes = ahead / 60000;
        // The duration text takes whole seconds as an int; days beyond that range are not shown.
        const int seconds = minutes > 35791394ull ? 2147483640 : static_cast<int>(minutes * 60);
        return (compact ? "" : "in ") + loc->GetDurationDisplayFull(seconds, false, 100);
    }
    if (ahead / 1000 < countdownLimitSeconds)
        LOG_ERROR("No localisation for a countdown");
    return datePrefix + CreateDateTimeString(static_cast<long>(targetMs / 1000), pattern);
}

std::string CreateDateTimeString(long seconds, std::string pattern)
{
    // Local calendar time.
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&when, &local))
        return std::string();

    // The zone goes in after formatting, so a long name can be dropped.
    const bool hasZone = pattern.find("%Z") != std::string::npos;
    if (hasZone)
        pattern = StringHelper::Replace(pattern, "%Z", kZonePlaceholder);

    // Format.
    std::string result = FormatLocalTime(local, pattern);

    // The zone's abbreviation, when short.
    if (hasZone)
    {
        std::string zone = FormatLocalTime(local, "%Z");
        if (zone.size() > kLongestZoneName)
            zone.clear();
        result = StringHelper::Replace(result, kZonePlaceholder, zone);
    }
    return result;
}
} // namespace TimeHelper
