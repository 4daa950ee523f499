#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

namespace MatchmakingBuckets
{
class CExpansionSettings;
class CExpansionSchedule;
} // namespace MatchmakingBuckets

// Connects the match network queue to the relay the match-maker assigned, over the transport the
// match names, and once the connection is up prepares the match ticket and hands over to the
// handshake (or, for a spectator, to the spectate wait). The host of a private or tournament
// match announces here that its match exists.
class CConnectToRelayState : public CMatchmakingState
{
public:
    // The fixed relay of the developers' local network.
    static constexpr const char* kRelayOverrideAddress = "192.168.1.100";
    static constexpr uint16_t kRelayOverridePort = 1445;

    // A public match, with the search it came from.
    CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                         CDisconnectHelper* helper, const CMatchData& match, uint64_t localPlayerID, std::string region,
                         std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                         std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                         MatchmakingState::eState fallback);
    // A private match, with the invitation that brought the player in.
    CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                         CDisconnectHelper* helper, const CMatchData& match, uint64_t localPlayerID,
                         const CPrivateMatchInvite& invite);
    // A rematch or tournament match; a spectator's when the blueprint is neither.
    CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                         CDisconnectHelper* helper, const CMatchData& match, uint64_t localPlayerID);

    // --- Wiring ---
    // Keeps the queue and disconnects it, clearing what it held.
    void SetLegacyNetworkQueue(CLegacyNetworkQueue* queue) override;
    void Debug_SetRelayOverride(bool on) { m_bRelayOverride = on; }
    void Debug_SetProtocolOverrideEnabled(bool on) { m_bProtocolOverride = on; }
    void Debug_SetProtocolOverrideTCP(bool on) { m_bProtocolOverrideTCP = on; }

    // --- Per frame ---
    // One connection attempt.
    void Attempt() override;
    // The base's step, then the hand-over once connected.
    void Process(const SGameTime& time) override;
    // Leaving while connecting: the match is removed, or an invited player leaves it.
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& handled) override;
    std::string Debug_GetInfo() const override;

    // --- Queries ---
    const CMatchData& GetMatchData() const { return m_Match; }
    const CPrivateMatchInvite& GetInvite() const { return m_Invite; }
    uint64_t GetLocalPlayerID() const { return m_LocalPlayerID; }
    const std::string& GetRegion() const { return m_Region; }
    MatchmakingState::eState GetFallback() const { return m_Fallback; }
    bool IsSpectator() const { return m_bSpectator; }
    const SNetworkHost& GetLastHost() const { return m_LastHost; }
    // Whether the last attempt chose UDP.
    bool GetLastUseUdp() const { return m_bLastUseUdp; }

private:
    void HandOver();

    CMatchData m_Match;
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr;
    uint64_t m_LocalPlayerID = 0;
    std::string m_Region;
    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> m_pSettings;
    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> m_pSchedule;
    MatchmakingState::eState m_Fallback = MatchmakingState::eNone;
    CPrivateMatchInvite m_Invite;
    bool m_bSpectator = false;
    bool m_bRelayOverride = false;
    bool m_bProtocolOverride = false;
    bool m_bProtocolOverrideTCP = false;
    SNetworkHost m_LastHost;
    bool m_bLastUseUdp = false;
};

// The transport a relay protocol names: UDP for exactly "UDP", TCP for anything else.
bool IsRelayProtocolUdp(const std::string& protocol);
