#include "Game/Screens/Generic/Menu/Tournaments/TournamentSetupRules.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
SSetupDefaults DefaultSetup()
{
    SSetupDefaults setup;
    STournamentRules& rules = setup.rules;
    rules.creatorIsPlayer = true;
    rules.maxPlayers = 8;
    rules.minPlayers = 4;
    rules.roundLimit = (Settings::uMapRoundLimitMin + Settings::uMapRoundLimitMax) / 2;
    rules.arePowersEnabled = true;
    rules.matchDelay = Settings::uiMatchDelay;
    rules.matchGrace = Settings::uiMatchGrace;
    rules.matchWindow = Settings::uiMatchWindow;
    rules.waitForRelayResult = Settings::uiWaitForRelayResult;
    rules.timeToStartPublic = Settings::uiTimeToStartPublic;
    rules.expiry = Settings::uiExpiry;
    setup.state.isPublic = false;
    return setup;
}

std::string ForwardCaption(int32_t stage, eGameModes gameMode)
{
    switch (stage)
    {
    case Setup_Settings:
        return "OK";
    case Setup_MapSelect:
        return gameMode == GM_CardBattle ? "CREATE" : "OK";
    case Setup_RestrictTowers:
        return "CREATE";
    default:
        return std::string();
    }
}

int32_t NextStage(int32_t stage, eGameModes gameMode)
{
    switch (stage)
    {
    case Setup_Settings:
        return Setup_MapSelect;
    case Setup_MapSelect:
        return gameMode == GM_CardBattle ? 0 : Setup_RestrictTowers;
    case Setup_RestrictTowers:
        return 0;
    default:
        LOG_ERROR("Unhandled tournament setup stage: '%d'", stage);
        return 0;
    }
}

int32_t SetupRounds(int32_t maxPlayers)
{
    switch (maxPlayers)
    {
    case 4:
        return 2;
    case 8:
        return 3;
    case 16:
        return 4;
    default:
        return 0;
    }
}

std::vector<std::string> MapStageTitles(int32_t rounds)
{
    static const std::vector<std::string> names = {"ROUND 1", "QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"};
    const int32_t count = std::clamp(rounds, 0, static_cast<int32_t>(names.size()));
    return std::vector<std::string>(names.end() - count, names.end());
}

bool MapPoolCovers(const std::vector<std::string>& pool, int32_t rounds)
{
    std::vector<std::string> distinct = pool;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    return rounds > 0 && static_cast<int32_t>(distinct.size()) >= rounds;
}

bool StepMap(std::vector<std::string>& maps, const std::vector<std::string>& pool, int32_t round, bool left)
{
    // 1. The round must have a slot.
    if (round < 0 || round >= static_cast<int32_t>(maps.size()))
    {
        LOG_ERROR("Invalid map stage: %d", round);
        return false;
    }
    // An empty pool has nothing to step to.
    if (pool.empty())
        return false;
    // 2. The map's place in the pool, 0 when it is not there.
    const auto found = std::find(pool.begin(), pool.end(), maps[static_cast<size_t>(round)]);
    const int32_t size = static_cast<int32_t>(pool.size());
    int32_t index = found == pool.end() ? 0 : static_cast<int32_t>(found - pool.begin());
    // 3. One step, wrapping.
    index += left ? -1 : 1;
    if (index < 0)
        index += size;
    if (index >= size)
        index -= size;
    // 4. The new map.
    maps[static_cast<size_t>(round)] = pool[static_cast<size_t>(index)];
    return true;
}

bool RandomiseMaps(std::vector<std::string>& maps, const std::vector<std::string>& pool, int32_t rounds)
{
    if (!MapPoolCovers(pool, rounds))
        return false;
    std::vector<std::string> left = pool;
    std::vector<std::string> drawn;
    for (int32_t round = 0; round < rounds; ++round)
    {
        const size_t pick = static_cast<size_t>(CGlobalRandom::Rand()) % left.size();
        const std::string map = left[pick];
        drawn.push_back(map);
        std::erase(left, map);
    }
    maps = std::move(drawn);
    return true;
}

bool CompleteMaps(std::vector<std::string>& maps, const std::vector<std::string>& pool, int32_t rounds)
{
    if (rounds < 0)
        return false;
    if (static_cast<int32_t>(maps.size()) > rounds)
        maps.resize(static_cast<size_t>(rounds));
    std::vector<std::string> left = pool;
    for (const std::string& map : maps)
        std::erase(left, map);
    while (static_cast<int32_t>(maps.size()) < rounds)
    {
        // Never draw from an empty pool: the page shows the shortage instead.
        if (left.empty())
            return false;
        const size_t pick = static_cast<size_t>(CGlobalRandom::Rand()) % left.size();
        const std::string map = left[pick];
        maps.push_back(map);
        std::erase(left, map);
    }
    return true;
}

std::string NoPowersRuleSet(eGameModes gameMode)
{
    switch (gameMode)
    {
    case GM_Assault:
        return "Tournament_Assault_NoPowers";
    case GM_Defense:
        return "Tournament_Defense_NoPowers";
    case GM_CardBattle:
        return "Tournament_CardBattle_NoPowers";
    default:
        BR_ASSERT(false, "Invalid game mode selected");
        return std::string();
    }
}

bool IsNoPowersRuleSet(const std::string& ruleSet)
{
    return ruleSet == "Tournament_Assault_NoPowers" || ruleSet == "Tournament_Defense_NoPowers" ||
           ruleSet == "Tournament_CardBattle_NoPowers";
}

std::pair<uint32_t, uint32_t> NoTowersAlertTexts(int32_t reason)
{
    switch (reason)
    {
    case 1:
        return {267, 268};
    case 3:
        return {269, 270};
    default:
        return {265, 266};
    }
}

std::vector<unsigned long long> CandidateTowers(const STournamentRules& rules,
                                                const std::vector<unsigned long long>& unlocked)
{
    if (rules.creatorIsPlayer)
        return unlocked;
    std::vector<unsigned long long> all;
    for (int32_t bit = kFirstTowerBit; bit <= kLastTowerBit; ++bit)
        all.push_back(1ull << bit);
    return all;
}

std::optional<std::pair<uint32_t, uint32_t>>
CheckUsableTowers(const STournamentRules& rules, const std::vector<unsigned long long>& unlocked, bool allMapsHaveWater)
{
    const SValidTowers valid = GetValidTowersForFilter(CandidateTowers(rules, unlocked), rules.restrictedTowerMask,
                                                       kNonAttackingTowerMask, allMapsHaveWater);
    if (!valid.towers.empty())
        return std::nullopt;
    return NoTowersAlertTexts(valid.status);
}

STournamentPublicData BuildCreateSummary(const STournamentRules& rules, const STournamentState& state,
                                         const std::string& creator, const std::string& creatorName, uint64_t nowMS)
{
    STournamentPublicData summary;
    const uint64_t expiresIn = state.isPublic ? Settings::uiExpiry : Settings::uiInactiveExpiry;
    summary.SetData(creator, creatorName, nowMS, 0, expiresIn, rules.gameMode, rules.ruleSet, rules.restrictedTowerMask,
                    rules.initialLives, rules.roundLimit, static_cast<uint32_t>(rules.mapsPerGame), rules.maxPlayers,
                    rules.creatorIsPlayer ? 1 : 0, state.isPublic, rules.isClubOnly, rules.arePowersEnabled,
                    rules.boostsOnly, rules.powerGlobalCooldown, rules.fourthTower, STournamentOpenInfo());
    return summary;
}
} // namespace Tournament
