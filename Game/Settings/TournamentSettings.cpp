#include "Game/Settings/TournamentSettings.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/PrizeDataList.h"

namespace Tournament
{
template <typename K, typename V> void IntervalValues<K, V>::Add(const std::vector<tPair>& pairs)
{
    m_values = pairs;
    std::sort(m_values.begin(), m_values.end(), [](const tPair& a, const tPair& b) { return a.first > b.first; });
}

template class IntervalValues<uint64_t, float>;

namespace
{
// A key of the wrong kind; caught by the group that reads it.
class CPropertyException : public std::runtime_error
{
public:
    explicit CPropertyException(const std::string& key)
        : std::runtime_error("tournament_settings: \"" + key + "\" has the wrong type")
    {
    }
};

void ReadAs(const nlohmann::json& value, const std::string& key, bool& out)
{
    if (!value.is_boolean())
        throw CPropertyException(key);
    out = value.get<bool>();
}

void ReadAs(const nlohmann::json& value, const std::string& key, uint64_t& out)
{
    if (!value.is_number_integer() || (!value.is_number_unsigned() && value.get<int64_t>() < 0))
        throw CPropertyException(key);
    out = value.get<uint64_t>();
}

void ReadAs(const nlohmann::json& value, const std::string& key, uint32_t& out)
{
    uint64_t wide = 0;
    ReadAs(value, key, wide);
    if (wide > std::numeric_limits<uint32_t>::max())
        throw CPropertyException(key);
    out = static_cast<uint32_t>(wide);
}

void ReadAs(const nlohmann::json& value, const std::string& key, float& out)
{
    if (!value.is_number())
        throw CPropertyException(key);
    out = value.get<float>();
}

void ReadAs(const nlohmann::json& value, const std::string& key, std::string& out)
{
    if (!value.is_string())
        throw CPropertyException(key);
    out = value.get<std::string>();
}

// A present key replaces the value; an absent one keeps it.
template <typename T> void UpdateValue(const nlohmann::json& block, const std::string& key, T& value, bool& changed)
{
    auto found = block.find(key);
    if (found == block.end())
        return;
    T read{};
    ReadAs(*found, key, read);
    if (read != value)
        changed = true;
    value = read;
}

// An absent key keeps the table; the new table is built whole before it replaces the old.
void UpdateRates(const nlohmann::json& block, bool& changed)
{
    auto found = block.find("pubsub_update_rates");
    if (found == block.end())
        return;
    if (!found->is_array())
        throw CPropertyException("pubsub_update_rates");
    static const std::pair<const char*, EPlayerType::Enum> kRoles[] = {
        {"Viewer", EPlayerType::Viewer}, {"Player", EPlayerType::Player}, {"Creator", EPlayerType::Creator}};
    std::map<EPlayerType::Enum, float> rates;
    for (const nlohmann::json& element : *found)
    {
        if (!element.is_object())
            throw CPropertyException("pubsub_update_rates");
        for (const auto& [name, role] : kRoles)
        {
            auto rate = element.find(name);
            if (rate == element.end())
                continue;
            float seconds = 0.0f;
            ReadAs(*rate, name, seconds);
            if (!(seconds >= Settings::kMinPubSubUpdateRate))
            {
                LOG_WARNING("tournament_settings: the %s rate %g is raised to %g s", name, static_cast<double>(seconds),
                            static_cast<double>(Settings::kMinPubSubUpdateRate));
                seconds = Settings::kMinPubSubUpdateRate;
            }
            rates[role] = seconds;
        }
    }
    if (rates != Settings::PubSubUpdateRates)
        changed = true;
    Settings::PubSubUpdateRates = std::move(rates);
}

// The list rebuilds only when the array differs from the one it was last built from.
void UpdatePrizes(const nlohmann::json& block, bool& changed)
{
    auto found = block.find("Prizes");
    if (found == block.end())
        return;
    if (!found->is_array())
        throw CPropertyException("Prizes");
    if (Settings::OpenPrizeList().RebuildCache(found->get<JSONArray>(), false))
        changed = true;
}

void UpdateIntervalTable(const nlohmann::json& block, const std::string& key, tIntervalTable& table, bool& changed)
{
    auto found = block.find(key);
    if (found == block.end())
        return;
    if (!found->is_array())
        throw CPropertyException(key);
    std::vector<tIntervalTable::tPair> pairs;
    for (const nlohmann::json& element : *found)
    {
        if (!element.is_object() || !element.contains("interval") || !element.contains("value"))
            throw CPropertyException(key);
        uint64_t interval = 0;
        float value = 0.0f;
        ReadAs(element["interval"], key + ".interval", interval);
        ReadAs(element["value"], key + ".value", value);
        pairs.emplace_back(interval, value);
    }
    const tIntervalTable previous = table;
    table.Add(pairs);
    if (!(table == previous))
        changed = true;
}

void ReadGroupOne(const nlohmann::json& block, bool& changed)
{
    UpdateValue(block, "enabled", Settings::bEnabled, changed);
    UpdateValue(block, "creation_enabled", Settings::bCreationEnabled, changed);
    UpdateValue(block, "creation_club_only", Settings::bClubAccessRequiredToCreate, changed);
    UpdateValue(block, "expiry", Settings::uiExpiry, changed);
    UpdateValue(block, "inactive_expiry", Settings::uiInactiveExpiry, changed);
    UpdateValue(block, "time_to_start_public", Settings::uiTimeToStartPublic, changed);
    UpdateValue(block, "time_to_start_private", Settings::uiTimeToStartPrivate, changed);
    UpdateValue(block, "join_cutoff", Settings::uiJoinCutoff, changed);
    UpdateValue(block, "match_window", Settings::uiMatchWindow, changed);
    UpdateValue(block, "match_delay", Settings::uiMatchDelay, changed);
    UpdateValue(block, "match_grace", Settings::uiMatchGrace, changed);
    UpdateValue(block, "wait_for_relay_result", Settings::uiWaitForRelayResult, changed);
    UpdateValue(block, "initial_lives_min", Settings::uInitialLivesMin, changed);
    UpdateValue(block, "initial_lives_max", Settings::uInitialLivesMax, changed);
    UpdateValue(block, "map_round_limit_min", Settings::uMapRoundLimitMin, changed);
    UpdateValue(block, "map_round_limit_max", Settings::uMapRoundLimitMax, changed);
    UpdateValue(block, "item_search_count", Settings::uItemSearchCount, changed);
    UpdateValue(block, "item_additional_search_count", Settings::uItemAdditionalSearchCount, changed);
    UpdateValue(block, "item_search_max_visible_results", Settings::uItemSearchMaxVisibleResults, changed);
    UpdateValue(block, "max_age_default_ms", Settings::uMaxAgeDefaultMS, changed);
    UpdateValue(block, "max_age_live_ms", Settings::uMaxAgeLiveMS, changed);
    UpdateValue(block, "max_age_trending_ms", Settings::uMaxAgeTrendingMS, changed);
    UpdateValue(block, "max_age_popular_ms", Settings::uMaxAgePopularMS, changed);
}

void ReadGroupTwo(const nlohmann::json& block, bool& changed)
{
    UpdateRates(block, changed);
    UpdateValue(block, "creation_disabled_title", Settings::sCreationDisabledTitle, changed);
    UpdateValue(block, "creation_disabled_message", Settings::sCreationDisabledMessage, changed);
    UpdateValue(block, "tournaments_disabled_title", Settings::sTournamentsDisabledTitle, changed);
    UpdateValue(block, "tournaments_disabled_message", Settings::sTournamentsDisabledMessage, changed);
    UpdateValue(block, "server_time_update_interval", Settings::fServerTimeUpdateInterval, changed);
    UpdatePrizes(block, changed);
    UpdateValue(block, "inbox_update_interval", Settings::fInboxUpdateInterval, changed);
    UpdateValue(block, "open_leaderboard_update_interval", Settings::fOpenLeaderboardUpdateInterval, changed);
    UpdateValue(block, "bropen_show_countdown_time_seconds", Settings::uBROpenShowCountDownTimeS, changed);
    UpdateValue(block, "hall_of_fame_live_id", Settings::sHallOfFameLiveId, changed);
    UpdateValue(block, "hall_of_fame_id", Settings::sHallOfFameOtherId, changed);
    UpdateIntervalTable(block, "bropen_staging_area_update_interval", Settings::fBROpenStagingAreaUpdateInterval,
                        changed);
    UpdateIntervalTable(block, "bropen_live_area_update_interval", Settings::fBROpenLiveAreaUpdateInterval, changed);
    UpdateIntervalTable(block, "bropen_background_update_interval", Settings::fBROpenBackgroundUpdateInterval, changed);
    UpdateIntervalTable(block, "bropen_staging_area_update_interval_low_prio",
                        Settings::fBROpenStagingAreaUpdateInterval_LowPrio, changed);
    UpdateIntervalTable(block, "bropen_live_area_update_interval_low_prio",
                        Settings::fBROpenLiveAreaUpdateInterval_LowPrio, changed);
    UpdateIntervalTable(block, "bropen_background_update_interval_low_prio",
                        Settings::fBROpenBackgroundUpdateInterval_LowPrio, changed);
    UpdateValue(block, "time_to_force_open_tournament", Settings::uTimeToForceOpenTournamentMS, changed);
    UpdateValue(block, "time_to_prevent_new_tournament", Settings::uTimeToPreventNewTournamentMS, changed);
    UpdateValue(block, "service_account_id", Settings::sServiceAccountId, changed);
}
} // namespace

namespace
{
std::unique_ptr<CPrizeDataList>& PrizeListHolder()
{
    static std::unique_ptr<CPrizeDataList> list;
    return list;
}
} // namespace

CPrizeDataList& Settings::OpenPrizeList()
{
    std::unique_ptr<CPrizeDataList>& list = PrizeListHolder();
    if (!list)
        list = std::make_unique<CPrizeDataList>();
    return *list;
}

bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    block.Keep(object);
    if (!object.is_object())
    {
        LOG_ERROR("tournament_settings: the block is not an object");
        return false;
    }
    bool changed = false;
    // A bad key stops its group there: the values read before it stand.
    try
    {
        ReadGroupOne(object, changed);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", error.what());
        return changed;
    }
    try
    {
        ReadGroupTwo(object, changed);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", error.what());
    }
    return changed;
}

void Settings::ResetToDefaults()
{
    block.Clear();
    PrizeListHolder().reset();
    bEnabled = false;
    bCreationEnabled = false;
    bClubAccessRequiredToCreate = true;
    uiExpiry = 604800000;
    uiInactiveExpiry = 3600000;
    uiTimeToStartPublic = 1200000;
    uiTimeToStartPrivate = 60000;
    uiJoinCutoff = 5000;
    uiMatchWindow = 300000;
    uiMatchDelay = 60000;
    uiMatchGrace = 60000;
    uiWaitForRelayResult = 120000;
    uInitialLivesMin = 2;
    uInitialLivesMax = 150;
    uMapRoundLimitMin = 25;
    uMapRoundLimitMax = 35;
    uItemSearchCount = 30;
    uItemAdditionalSearchCount = 30;
    uItemSearchMaxVisibleResults = 150;
    uMaxAgeDefaultMS = 2419200000;
    uMaxAgeLiveMS = 86400000;
    uMaxAgeTrendingMS = 86400000;
    uMaxAgePopularMS = 604800000;
    PubSubUpdateRates = {{EPlayerType::Viewer, 30.0f}, {EPlayerType::Player, 10.0f}, {EPlayerType::Creator, 5.0f}};
    sCreationDisabledTitle = "Tournaments Unavailable";
    sCreationDisabledMessage = "Tournaments are undergoing maintenance. Please check back soon.";
    sTournamentsDisabledTitle = "Tournaments Unavailable";
    sTournamentsDisabledMessage = "Tournaments are undergoing maintenance. Please check back soon.";
    fServerTimeUpdateInterval = 30.0f;
    fInboxUpdateInterval = 60.0f;
    fOpenLeaderboardUpdateInterval = 20.0f;
    uBROpenShowCountDownTimeS = 21600;
    sHallOfFameLiveId = "5a0d9d4e65dde725074a744e";
    sHallOfFameOtherId = "58774b70c23d1ccf488e28cd";
    fBROpenStagingAreaUpdateInterval =
        tIntervalTable::FromVector({{3600000, 60.0f}, {1800000, 50.0f}, {1200000, 40.0f}, {600000, 30.0f}});
    fBROpenLiveAreaUpdateInterval = tIntervalTable::FromVector({{3600000, 60.0f}, {600000, 30.0f}});
    fBROpenBackgroundUpdateInterval = tIntervalTable::FromVector({{3600000, 120.0f}});
    fBROpenStagingAreaUpdateInterval_LowPrio = tIntervalTable::FromVector({{3600000, 60.0f}});
    fBROpenLiveAreaUpdateInterval_LowPrio = tIntervalTable::FromVector({{3600000, 60.0f}});
    fBROpenBackgroundUpdateInterval_LowPrio = tIntervalTable::FromVector({{3600000, 120.0f}});
    uTimeToForceOpenTournamentMS = 900000;
    uTimeToPreventNewTournamentMS = 3600000;
    sServiceAccountId.clear();
}
} // namespace Tournament
