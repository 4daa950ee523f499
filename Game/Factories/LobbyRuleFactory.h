#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Factories/BaseFactory.h"
#include "Game/Factories/LobbyRulesInfo.h"

class CLobbyRules;
class CGameSystemPointers;
namespace Tournament
{
struct STournamentData;
struct STournamentRules;
} // namespace Tournament

// The lobby rules of the game-mode files ("LobbyRules" objects), read in layers: each record is a
// copy of the current one with its own file's keys applied. One factory serves one build.
class CLobbyRuleFactory : public CBaseFactory<SLobbyRulesInfo, CLobbyRules>
{
public:
    static constexpr const char* kFolder = "Assets/JSON/GameModeDefinitions/";

    explicit CLobbyRuleFactory(std::shared_ptr<tFactoryData> data = nullptr);

    // The selectable maps of a lobby: names in track-list order, and their display names.
    using SMapData = std::pair<std::vector<std::string>, std::map<std::string, std::string>>;

    // Builds the rules of a lobby from the default, mode, rule-set, event-room, private and
    // room layers, then the tournament's and room's adjustments. Null, logged, for a room index
    // the room list does not hold. Owned by the caller.
    static CLobbyRules* InitialiseLobbyRules(CGameSystemPointers* pointers, int32_t gameMode, uint32_t roomIndex,
                                             bool privateMatch, const Tournament::STournamentData* tournament,
                                             int32_t bracketRound);
    // A tournament's adjustments of a lobby's rules: powers, the lottery, boosts only, its barred
    // towers, and the map of the player's bracket round (-1: none).
    static void ApplyTournamentRules(CLobbyRules& rules, const Tournament::STournamentRules& tournament,
                                     int32_t bracketRound);
    // The round of the signed-in player's current matchup in the tournament's bracket; -1 for an
    // invalid record or a player outside it.
    static int32_t SignedInBracketRound(const Tournament::STournamentData& tournament);
    // The maps a lobby may offer.
    static SMapData InitialiseMapData(CGameSystemPointers* pointers, const CLobbyRules& rules, uint32_t roomIndex,
                                      bool privateMatch);
    // The same over a given "settings" block (tests, and callers that hold it).
    static SMapData InitialiseMapData(CGameSystemPointers* pointers, const CLobbyRules& rules, uint32_t roomIndex,
                                      bool privateMatch, const JSONObject* settings);

    // The record of a mode path: the server's object for its bare name when the rule-set list
    // holds one, else the file.
    SLobbyRulesInfo* GetInfo(std::string path) override;
    using CBaseFactory::GetInfo;
    // Applies one file's "LobbyRules" to a copy of the current record.
    SLobbyRulesInfo* Create(const JSONObject& object) override;
    // Null, logged, for no record.
    CLobbyRules* Instantiate(SLobbyRulesInfo* info) override;

    SLobbyRulesInfo* m_pCurrentInfo = nullptr; // points into the cache
    bool m_bCopyOnCreate = true;
};
