#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Game/GameScreenPacket.h"

class CGameSystemPointers;
class CLobbyRules;
class CPlayerProfileV1;
class CPowerFactory;

// What matchmaking knows of a match that is ready: the match itself and the opponent's identity
// and look, as the match record gives them. The matchmade builder turns it into lobby data.
struct SMatchReadyInfo
{
    SMatchData matchData;
    std::string matchCode; // a private match's code
    bool isHost = false;
    bool isPrivate = false;
    std::string map;
    std::string opponentID;
    std::string opponentName;
    std::string opponentDecal;
    std::string opponentProfileSkin;
    std::string opponentProjectileSkin;
    std::vector<std::string> opponentTowerSkins;
    std::string opponentClanID;
    std::string opponentAnalyticsID;
    uint32_t wins = 0, winsCard = 0, winsStandard = 0;
    uint32_t losses = 0, lossesCard = 0, lossesStandard = 0;
    uint32_t battleScore = 0, medallions = 0;
};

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
