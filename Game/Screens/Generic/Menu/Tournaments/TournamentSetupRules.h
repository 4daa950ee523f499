#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Game/Objects/Tournaments/TournamentData.h"

// The rules of the create-tournament wizard that do not need its scene tree: its stages, its
// defaults, the map slots and the check that a tournament leaves a usable tower. Main thread
// only; they read the tournament settings and draw from the game's rand() stand-in.
namespace Tournament
{
enum eTournamentSetupStage : int32_t
{
    Setup_Settings = 1,
    Setup_MapSelect = 2,
    Setup_RestrictTowers = 3,
};

// The two towers that need water (1 << 9 and 1 << 21), and the towers that never attack.
inline constexpr uint64_t kWaterTowerMask = 0x200200;
inline constexpr uint64_t kNonAttackingTowerMask = 0x6000;
inline constexpr int32_t kFirstTowerBit = 1;
inline constexpr int32_t kLastTowerBit = 22;

// The rules and state a new wizard starts from.
struct SSetupDefaults
{
    STournamentRules rules;
    STournamentState state;
};
SSetupDefaults DefaultSetup();

// The forward button's caption on a stage: a card battle creates from the map page.
std::string ForwardCaption(int32_t stage, eGameModes gameMode);
// The stage after this one; 0 when this one creates (or is unknown, logged).
int32_t NextStage(int32_t stage, eGameModes gameMode);

// How many rounds a bracket of that many players has: 2, 3 or 4 for 4, 8 or 16; 0 otherwise.
int32_t SetupRounds(int32_t maxPlayers);
// The map slots' titles, first round first.
std::vector<std::string> MapStageTitles(int32_t rounds);
// True when the pool holds a distinct map for every round.
bool MapPoolCovers(const std::vector<std::string>& pool, int32_t rounds);
// Steps one round's map through the pool, wrapping; false (logged) for a round out of range or
// an empty pool.
bool StepMap(std::vector<std::string>& maps, const std::vector<std::string>& pool, int32_t round, bool left);
// A new distinct map for every round; false, nothing changed, when the pool cannot cover them.
bool RandomiseMaps(std::vector<std::string>& maps, const std::vector<std::string>& pool, int32_t rounds);
// Cuts the maps to the rounds, then fills the missing rounds with unused pool maps; false when
// the pool ran out before every round had one.
bool CompleteMaps(std::vector<std::string>& maps, const std::vector<std::string>& pool, int32_t rounds);

// The rule set of a game mode with powers off.
std::string NoPowersRuleSet(eGameModes gameMode);
// True for the no-powers rule set of any mode.
bool IsNoPowersRuleSet(const std::string& ruleSet);

// The localised title and message of the alert for an empty tower set: the reason code of the
// tower check (1: only water towers without water, 3: only towers that never attack).
std::pair<uint32_t, uint32_t> NoTowersAlertTexts(int32_t reason);
// The tower flags the creator checks: every type when the creator only hosts.
std::vector<unsigned long long> CandidateTowers(const STournamentRules& rules,
                                                const std::vector<unsigned long long>& unlocked);

// The alert texts when the rules leave the creator no usable tower; nothing when one is left.
// allMapsHaveWater: every chosen map the track list knows has water.
std::optional<std::pair<uint32_t, uint32_t>> CheckUsableTowers(const STournamentRules& rules,
                                                               const std::vector<unsigned long long>& unlocked,
                                                               bool allMapsHaveWater);

// The summary a new tournament is created with.
STournamentPublicData BuildCreateSummary(const STournamentRules& rules, const STournamentState& state,
                                         const std::string& creator, const std::string& creatorName, uint64_t nowMS);
} // namespace Tournament
