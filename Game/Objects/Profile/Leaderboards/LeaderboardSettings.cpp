#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace NLeaderboard
{
namespace
{
constexpr uint64_t kLeaderboardMsPerHour = 3600000ull;

// A non-negative integer, whichever kind the parser gave it; none for anything else.
bool SettingsReadUnsigned(const nlohmann::json& object, const char* key, uint64_t& value)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return false;
    if (!found->is_number_unsigned() && found->get<int64_t>() < 0)
        return false;
    value = found->get<uint64_t>();
    return true;
}

// A display format from the server: kept only when it formats exactly one string, as every
// caller hands it one countdown text.
bool SettingsReadFormat(const nlohmann::json& object, const char* key, std::string& value)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return false;
    const std::string text = found->get<std::string>();
    if (!IsSingleStringFormat(text))
    {
        LOG_ERROR("Game/Objects/Profile/Leaderboards/LeaderboardSettings: \"%s\" is not a format of one string; "
                  "\"%s\" is kept",
                  key, value.c_str());
        return false;
    }
    value = text;
    return true;
}

template <typename T> void SettingsApply(T& field, const T& value, bool& changed)
{
    changed = changed || field != value;
    field = value;
}
} // namespace

bool IsSingleStringFormat(const std::string& format)
{
    int strings = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
            continue;
        if (i + 1 >= format.size())
            return false;
        if (format[i + 1] == '%')
        {
            ++i;
            continue;
        }
        if (format[i + 1] != 's')
            return false;
        ++strings;
        ++i;
    }
    return strings == 1;
}

uint64_t GetMinimumScoreForLeaderboard()
{
    return SSettings::uiLeaderboardMinimumScore;
}

bool SSettings::ReadFromSKU(const nlohmann::json& object)
{
    if (!object.is_object())
    {
        LOG_ERROR("Game/Objects/Profile/Leaderboards/LeaderboardSettings: ReadFromSKU: the block is not an object");
        return false;
    }
    block.Keep(object);
    bool changed = false;

    uint64_t minimum = uiLeaderboardMinimumScore;
    if (SettingsReadUnsigned(object, "minimum_score", minimum))
        SettingsApply(uiLeaderboardMinimumScore, minimum, changed);

    // The long formats apply together, then the short ones.
    std::string longFormats[3] = {sDisplayFormatDefault, sDisplayFormatDelayed, sDisplayFormatDelayedScreen};
    SettingsReadFormat(object, "string_format_default_button", longFormats[0]);
    SettingsReadFormat(object, "string_format_delay_button", longFormats[1]);
    SettingsReadFormat(object, "string_format_delay_screen", longFormats[2]);
    SettingsApply(sDisplayFormatDefault, longFormats[0], changed);
    SettingsApply(sDisplayFormatDelayed, longFormats[1], changed);
    SettingsApply(sDisplayFormatDelayedScreen, longFormats[2], changed);
    std::string shortFormats[2] = {sDisplayFormatDefaultShort, sDisplayFormatDelayedShort};
    SettingsReadFormat(object, "string_format_default_button_short", shortFormats[0]);
    SettingsReadFormat(object, "string_format_delay_button_short", shortFormats[1]);
    SettingsApply(sDisplayFormatDefaultShort, shortFormats[0], changed);
    SettingsApply(sDisplayFormatDelayedShort, shortFormats[1], changed);

    if (const auto found = object.find("leaderboard_template"); found != object.end() && found->is_string())
    {
        if (found->get<std::string>().empty())
            LOG_ERROR("Game/Objects/Profile/Leaderboards/LeaderboardSettings: an empty \"leaderboard_template\" is "
                      "refused");
        else
            SettingsApply(sTemplateID, found->get<std::string>(), changed);
    }

    // The key names hours; the clock counts milliseconds.
    uint64_t hours = 0;
    if (SettingsReadUnsigned(object, "start_delay_hours", hours))
    {
        if (hours > std::numeric_limits<uint64_t>::max() / kLeaderboardMsPerHour)
            LOG_ERROR("Game/Objects/Profile/Leaderboards/LeaderboardSettings: \"start_delay_hours\" %llu is out of "
                      "range",
                      static_cast<unsigned long long>(hours));
        else
            SettingsApply(uiCompetitionStartDelay, hours * kLeaderboardMsPerHour, changed);
    }

    bSettingsInitialised = true;
    return changed;
}

void SSettings::ResetToDefaults()
{
    uiLeaderboardMinimumScore = 1;
    sDisplayFormatDefault = "Ends in %s";
    sDisplayFormatDelayed = "Starts in %s";
    sDisplayFormatDelayedScreen = "Leaderboard starts in %s";
    sDisplayFormatDefaultShort = "Ends: %s";
    sDisplayFormatDelayedShort = "Starts: %s";
    sTemplateID = "WeeklyMedallions:{{EPOCH_WEEK}}";
    uiCompetitionStartDelay = 0;
    sTemplateIDClient = "WeeklyMedallions:%i";
    uiCompetitionDuration = 604800000ull;
    iTopScoreNum = 100;
    bSettingsInitialised = false;
    block.Clear();
}
} // namespace NLeaderboard
