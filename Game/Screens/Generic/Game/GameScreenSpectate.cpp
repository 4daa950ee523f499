// The in-game screen and recorded or watched streams: entering a challenge against a recorded
// ghost or a watched match, and the playback, each through its own part.
#include <nlohmann/json.hpp>

#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchEntry.h"
#include "Game/Screens/Generic/Game/MatchSpectating.h"

// ---------------------------------------------------------------------------------------------
// Entering a recorded match, through its own part

SPlayerPacket CGameScreen::BuildSpectatePlayerPacket(const SSendingPlayerInfo& info)
{
    return CMatchEntry::BuildSpectatePlayerPacket(info);
}

SGameScreenPacket CGameScreen::BuildGhostPacket(const std::string& matchId,
                                                const Replays::tSharedSpectateClients& clients,
                                                const SMatchMetadata& metadata, CGameSystemPointers* pointers,
                                                int targetRound, int playerLives, int ghostLives, int reward,
                                                bool powerCooldown, bool startRoundsEarly)
{
    return CMatchEntry::BuildGhostPacket(matchId, clients, metadata, pointers, targetRound, playerLives, ghostLives,
                                         reward, powerCooldown, startRoundsEarly);
}

void CGameScreen::EnterGhostGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                                 const SMatchMetadata& metadata, CGameSystemPointers* pointers, int targetRound,
                                 int playerLives, int ghostLives, int reward, bool powerCooldown, bool startRoundsEarly)
{
    CMatchEntry::EnterGhostGame(matchId, clients, metadata, pointers, targetRound, playerLives, ghostLives, reward,
                                powerCooldown, startRoundsEarly);
}

SGameScreenPacket CGameScreen::BuildSpectatePacket(const std::string& matchId,
                                                   const Replays::tSharedSpectateClients& clients,
                                                   const SMatchMetadata& metadata)
{
    return CMatchEntry::BuildSpectatePacket(matchId, clients, metadata);
}

void CGameScreen::EnterSpectateGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                                    const SMatchMetadata& metadata,
                                    const std::shared_ptr<Tournament::STournamentPublicData>& tournament,
                                    CGameSystemPointers* pointers)
{
    CMatchEntry::EnterSpectateGame(matchId, clients, metadata, tournament, pointers);
}

// ---------------------------------------------------------------------------------------------
// The ghost's recording and watching, played by the spectating part

void CGameScreen::ProcessGhost(const SGameTime& time)
{
    m_pSpectating->ProcessGhost(time);
}

void CGameScreen::ProcessSpectating(const SGameTime& time)
{
    m_pSpectating->Process(time);
}

void CGameScreen::AddView()
{
    m_pSpectating->AddView();
}

void CGameScreen::HandleEvent(CChangeSimulationSpeedEvent* event, bool& /*handled*/)
{
    m_pSpectating->ChangeSpeed(*event);
}

void CGameScreen::HandleEvent(CStopSpectatingEvent* event, bool& /*handled*/)
{
    m_pSpectating->Stop(*event);
}
