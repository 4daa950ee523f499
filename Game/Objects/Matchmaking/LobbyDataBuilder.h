#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Matchmaking/MatchReadyInfo.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentData.h"

class CGameSystemPointers;
class CLobbyRules;
class CPlayerProfileV1;
class CPowerFactory;
struct SLobbyScreenData;

// The local player's powers for a lobby, and whether they differ from the player's own choice for
// a reason the player should be told of.
struct SPowerLoadoutResult
{
    std::vector<std::string> powers;
    bool changed = false;
};

// A lobby's rules (owned by the caller) with the maps it may offer.
struct SLobbyRulesResult
{
    std::unique_ptr<CLobbyRules> rules;
    std::vector<std::string> maps;
    std::map<std::string, std::string> mapTracks;
};

// The powers every stand-in opponent (training, no internet, a new player's first game) brings.
inline const std::vector<std::string>& DefaultOpponentPowers()
{
    static const std::vector<std::string> powers = {"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"};
    return powers;
}

// The match id of a game played without internet; both ids carry it.
inline constexpr char kSkipNetMatchID[] = "SKIPNET";

// Fills the packet with the profile's public statistics, look, clan and analytics id.
void PopulatePlayerPacket(SPlayerPacket& packet, const CPlayerProfileV1* profile);

// The powers drawn alike on both clients when the rules force random powers: seeded with the
// match id's hash, so two lobbies of one match agree whatever the players selected. Forced names
// are kept and the draw fills the categories they leave, up to three powers.
std::vector<std::string> DrawSharedRandomPowers(CPowerFactory* powers, const std::string& matchID,
                                                const std::vector<std::string>& forced);

// The ways into a lobby: each builder makes the record the lobby screen opens with (the caller
// owns it). Matchmaking, tournaments and the menus build through it alike.
class CLobbyDataBuilder
{
public:
    // A matchmade or tournament match, from what matchmaking knows of it.
    static SLobbyScreenData* BuildLobbyData(CGameSystemPointers* pointers, const SMatchReadyInfo& match,
                                            const CLobbyRules* rules, const Tournament::STournamentData& tournament,
                                            const SPlayerStats& opponentStats, int32_t gameMode, uint32_t roomIndex,
                                            const std::string& extra);
    // A private match the local player hosts; the guest has not joined yet.
    static SLobbyScreenData* BuildHostPrivateLobbyData(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                       const SMatchData& match, const std::string& map,
                                                       int32_t gameMode, uint32_t roomIndex, bool watchedAd,
                                                       bool usedTicket, const std::string& extra);
    // Practice against a stand-in opponent named by the rules ("Player" without).
    static SLobbyScreenData* BuildTrainingLobbyData(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                    const std::string& map, int32_t gameMode, uint32_t roomIndex,
                                                    bool watchedAd, bool usedTicket, const std::string& extra);
    // The sandbox: the opponent is a copy of the local player.
    static SLobbyScreenData* BuildSandboxLobbyData(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                   const std::string& map, int32_t gameMode, uint32_t roomIndex,
                                                   bool watchedAd, bool usedTicket, const std::string& extra);
    // A game without internet: match "SKIPNET", the local player hosts.
    static SLobbyScreenData* BuildSkipInternetLobbyData(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                        const std::string& map, int32_t gameMode, uint32_t roomIndex,
                                                        bool privateMatch, bool watchedAd, bool usedTicket,
                                                        const std::string& extra);
    // A new player's first game: as without internet, never private.
    static SLobbyScreenData* BuildNewPlayerGameLobbyData(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                         const std::string& map, int32_t gameMode, uint32_t roomIndex,
                                                         bool watchedAd, bool usedTicket, const std::string& extra);
    // The rules of a room with the maps it may offer.
    static SLobbyRulesResult BuildLobbyRules(CGameSystemPointers* pointers, int32_t gameMode, uint32_t roomIndex,
                                             bool privateMatch, const Tournament::STournamentData& tournament);
    // The local player's powers under the rules; random powers forced "same" are drawn from the
    // match id so both clients agree.
    static SPowerLoadoutResult SetupPowerLoadouts(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                  const SMatchData* matchData);
};
