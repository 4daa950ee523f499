#pragma once

#include <memory>
#include <string>

#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Replays/SpectateClient.h"

class CGameSystemPointers;
struct SSendingPlayerInfo;
namespace Tournament
{
struct STournamentPublicData;
} // namespace Tournament

// The ways into a recorded match: a challenge against a recording (the local player against the
// recorded guest as the ghost) and a watched match (both sides following their streams), each
// built as its packet and opened behind the loading screen in place of any match still open.
class CMatchEntry
{
public:
    // The name the ghost opponent is shown by.
    static constexpr const char* kGhostName = "Razevi Ghost";

    static void EnterGhostGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                               const SMatchMetadata& metadata, CGameSystemPointers* pointers, int targetRound,
                               int playerLives, int ghostLives, int reward, bool powerCooldown, bool startRoundsEarly);
    static SGameScreenPacket BuildGhostPacket(const std::string& matchId,
                                              const Replays::tSharedSpectateClients& clients,
                                              const SMatchMetadata& metadata, CGameSystemPointers* pointers,
                                              int targetRound, int playerLives, int ghostLives, int reward,
                                              bool powerCooldown, bool startRoundsEarly);
    static void EnterSpectateGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                                  const SMatchMetadata& metadata,
                                  const std::shared_ptr<Tournament::STournamentPublicData>& tournament,
                                  CGameSystemPointers* pointers);
    static SGameScreenPacket BuildSpectatePacket(const std::string& matchId,
                                                 const Replays::tSharedSpectateClients& clients,
                                                 const SMatchMetadata& metadata);
    // A recorded or watched player as a side of the match.
    static SPlayerPacket BuildSpectatePlayerPacket(const SSendingPlayerInfo& info);
};
