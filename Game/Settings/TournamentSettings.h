#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Game/Objects/Tournaments/TournamentEnums.h"
#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;
class CPrizeDataList;

namespace Tournament
{
// (interval in ms, poll interval in s) pairs, the largest interval first.
template <typename K, typename V> class IntervalValues
{
public:
    using tPair = std::pair<K, V>;

    static IntervalValues FromVector(const std::vector<tPair>& pairs)
    {
        IntervalValues table;
        table.Add(pairs);
        return table;
    }

    // Replaces the whole content, then sorts by key, largest first.
    void Add(const std::vector<tPair>& pairs);

    bool operator==(const IntervalValues& other) const { return m_values == other.m_values; }
    const std::vector<tPair>& GetValues() const { return m_values; }

private:
    std::vector<tPair> m_values;
};

using tIntervalTable = IntervalValues<uint64_t, float>;

// The tuning of tournaments; every value has a built-in default that the server block
// "tournament_settings" may replace. Main thread only.
struct Settings
{
    // The last block read, kept whole.
    static inline CSettingsBlock block;

    // Reads the block's values over the current ones; true when any value changed.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // The tournament version this build speaks.
    static std::string GetTournamentVersion() { return "1.4"; }
    // Every value back to its built-in default; tests call it.
    static void ResetToDefaults();
    // The prize definitions of the open tournaments, by name ("Prizes"); empty until served.
    static CPrizeDataList& OpenPrizeList();

    // A role's channel is never read more often than this, whatever the server says: a rate of 0
    // would read the channel every frame.
    static constexpr float kMinPubSubUpdateRate = 1.0f;

    static inline const std::string sPubSubTag = "tournament_";

    static inline bool bEnabled = false;
    static inline bool bCreationEnabled = false;
    static inline bool bClubAccessRequiredToCreate = true;
    static inline uint64_t uiExpiry = 604800000;
    static inline uint64_t uiInactiveExpiry = 3600000;
    static inline uint64_t uiTimeToStartPublic = 1200000;
    static inline uint64_t uiTimeToStartPrivate = 60000;
    static inline uint64_t uiJoinCutoff = 5000;
    static inline uint64_t uiMatchWindow = 300000;
    static inline uint64_t uiMatchDelay = 60000;
    static inline uint64_t uiMatchGrace = 60000;
    static inline uint64_t uiWaitForRelayResult = 120000;
    static inline uint32_t uInitialLivesMin = 2;
    static inline uint32_t uInitialLivesMax = 150;
    static inline uint32_t uMapRoundLimitMin = 25;
    static inline uint32_t uMapRoundLimitMax = 35;
    static inline uint32_t uItemSearchCount = 30;
    static inline uint32_t uItemAdditionalSearchCount = 30;
    static inline uint32_t uItemSearchMaxVisibleResults = 150;
    static inline uint64_t uMaxAgeDefaultMS = 2419200000;
    static inline uint64_t uMaxAgeLiveMS = 86400000;
    static inline uint64_t uMaxAgeTrendingMS = 86400000;
    static inline uint64_t uMaxAgePopularMS = 604800000;
    // Seconds between reads of a tracked tournament's channel, by the player's role.
    static inline std::map<EPlayerType::Enum, float> PubSubUpdateRates = {
        {EPlayerType::Viewer, 30.0f}, {EPlayerType::Player, 10.0f}, {EPlayerType::Creator, 5.0f}};
    static inline std::string sCreationDisabledTitle = "Tournaments Unavailable";
    static inline std::string sCreationDisabledMessage =
        "Tournaments are undergoing maintenance. Please check back soon.";
    static inline std::string sTournamentsDisabledTitle = "Tournaments Unavailable";
    static inline std::string sTournamentsDisabledMessage =
        "Tournaments are undergoing maintenance. Please check back soon.";
    static inline float fServerTimeUpdateInterval = 30.0f;
    static inline float fInboxUpdateInterval = 60.0f;
    static inline float fOpenLeaderboardUpdateInterval = 20.0f;
    static inline uint64_t uBROpenShowCountDownTimeS = 21600;
    // The app ids under which the open's hall of fame is published: the live cluster's and the
    // other clusters'.
    static inline std::string sHallOfFameLiveId = "5a0d9d4e65dde725074a744e";
    static inline std::string sHallOfFameOtherId = "58774b70c23d1ccf488e28cd";
    static inline tIntervalTable fBROpenStagingAreaUpdateInterval =
        tIntervalTable::FromVector({{3600000, 60.0f}, {1800000, 50.0f}, {1200000, 40.0f}, {600000, 30.0f}});
    static inline tIntervalTable fBROpenLiveAreaUpdateInterval =
        tIntervalTable::FromVector({{3600000, 60.0f}, {600000, 30.0f}});
    static inline tIntervalTable fBROpenBackgroundUpdateInterval = tIntervalTable::FromVector({{3600000, 120.0f}});
    static inline tIntervalTable fBROpenStagingAreaUpdateInterval_LowPrio =
        tIntervalTable::FromVector({{3600000, 60.0f}});
    static inline tIntervalTable fBROpenLiveAreaUpdateInterval_LowPrio = tIntervalTable::FromVector({{3600000, 60.0f}});
    static inline tIntervalTable fBROpenBackgroundUpdateInterval_LowPrio =
        tIntervalTable::FromVector({{3600000, 120.0f}});
    static inline uint64_t uTimeToForceOpenTournamentMS = 900000;
    static inline uint64_t uTimeToPreventNewTournamentMS = 3600000;
    // The user id under which the services post their own messages on tournament channels (relay
    // results, completions). Empty: no such message is believed.
    static inline std::string sServiceAccountId;
};
} // namespace Tournament
