#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/QuibWaveNetworkEvents.h"

class CDisconnectScreen;
class CMatchContext;
namespace LegacyNet
{
class CGameNetTickMessage;
} // namespace LegacyNet

// The match and the opponent: the loading handshake, the match's details for matchmaking,
// minimising and closing, disconnects and their popups, the pings that keep both sides in step,
// and the network events through which a remote side's controller reports the opponent's
// actions. It acts on the match through the screen it belongs to.
class CMatchNetwork
{
public:
    explicit CMatchNetwork(CMatchContext& match) : m_Match(match) {}

    void StartLoading();
    bool HasCompletedLoading();
    bool IsReady();
    void SendLoadedEvent();
    void UpdateMatchMetadata();
    void OnDisconnect(int player);
    void ApplicationWillResignActive();
    void ApplicationWillTerminate();
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected>* event, bool& handled);
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded>* event, bool& handled);
    void HandleActivatedTowerBoost(int side, const SOpponentActivatedTowerBoost& payload);
    void HandleActivatedTowerMegaBoost(int side, const SOpponentActivatedTowerMegaBoost& payload);
    void HandleActivatedQuibBoost(int side, const SOpponentActivatedQuibBoost& payload);
    void HandleDied(int side);
    void HandleDisconnected(int side);
    void HandleDisconnectGone(int side);
    void HandleSurrendered(int side, const SOpponentSurrendered& payload);
    void HandleHostStartingARound(int side, const SHostStartingARound& payload);
    void HandleRoundComplete(int side, const SOpponentRoundComplete& payload);
    static float SpeedForExcess(double excess);
    static bool IsTickSane(const LegacyNet::CGameNetTickMessage& tick);
    void HandleGameNetTick(int side, const LegacyNet::CGameNetTickMessage& tick);
    void HandleDisconnectHostResume(int side, const SDisconnectHostResume& payload);
    void HandleLoaded(int side, const SOpponentLoaded& payload);
    void HandleSentQuibWave(int side, const SOpponentSentQuibWave& payload);
    void HandleRemovedQuibWave(int side, const SOpponentRemovedQuibWave& payload);
    void HandleDeclaredEmptyRegions(int side, const SOpponentDeclaredEmptyRegions& payload);
    void HandleDeclaredLoadout(int side, const SOpponentDeclaredLoadout& payload);
    void HandleRoundLimitHit(int side, const SOpponentRoundLimitHit& payload);

    bool HasOpponentLoaded() const { return m_bOpponentLoaded; }
    bool IsMetadataSent() const { return m_bMetadataSent; }
    bool IsPlayerConnected(int player) const { return m_PlayerConnected[player == 1 ? 1 : 0]; }
    // The analytics settings' timing-check rounds, each reported once in this match.
    void ArmTimeChecks();

private:
    CDisconnectScreen* FindOpenDisconnectPopup();
    void SendSentWaveAnalytic(const std::string& typeName, int count, int unlockRound, bool camo, bool regen,
                              int reducers);

    CMatchContext& m_Match;
    bool m_bLoadedSent = false;
    bool m_bOpponentLoaded = false;
    bool m_bMetadataSent = false;
    std::array<bool, 2> m_PlayerConnected{true, true};
    double m_PlayerPing = 0.0;   // seconds
    double m_OpponentPing = 0.0; // seconds
    // The timing-check rounds still to report, taken in order.
    std::vector<int32_t> m_TimeCheckRounds;
};
