#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Matchmaking/MatchReadyInfo.h"
#include "Game/Objects/Profile/PlayerStats.h"

class CGameSystemPointers;
class CLobbyRules;
class CPlayerProfileV1;
class CPowerFactory;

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
