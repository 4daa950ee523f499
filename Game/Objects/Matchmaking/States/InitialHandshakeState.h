#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

class CPlayerProfileV1;
struct BRResponseMatchmakingInviteGet;
namespace LegacyNet
{
class CSpecifyMatchTicketMessage;
}
namespace MatchmakingBuckets
{
class CExpansionSettings;
class CExpansionSchedule;
} // namespace MatchmakingBuckets

// The two players meet on the relay: the ticket, the clean-up timer ("SCT") and the local
// player's information go out in three successive frames; the opponent's information and the
// relay's answer to the ticket come back. When the lobby asks and all of that has happened, the
// match is announced ready and the in-game state follows. A maximum wait ends it: a public match
// searches again when its fallback says so, any other fails. The host of a private match also
// watches the invitations it sent and reports those the invitee dropped.
class CInitialHandshakeState : public CMatchmakingState,
                               public CObserver<MatchmakingEvents::CCheckMatchReadyEvent>,
                               public CObserver<MatchmakingEvents::CPrivateInviteSent>,
                               public CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>,
                               public CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>
{
public:
    static constexpr double kDefaultMaximumWait = 60.0;
    static constexpr float kDefaultCleanupTimer = 10.0f;

    // A public match, with the search to fall back to.
    CInitialHandshakeState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                           CDisconnectHelper* helper, const CMatchData& match, CLegacyNetworkQueue* queue,
                           std::string region, std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                           std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                           MatchmakingState::eState fallback,
                           std::shared_ptr<LegacyNet::CSpecifyMatchTicketMessage> ticket);
    // A private, rematch or tournament match (the ticket may be null: a host waiting for a new guest).
    CInitialHandshakeState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                           CDisconnectHelper* helper, const CMatchData& match, CLegacyNetworkQueue* queue,
                           const CPrivateMatchInvite& invite,
                           std::shared_ptr<LegacyNet::CSpecifyMatchTicketMessage> ticket);
    ~CInitialHandshakeState() override;

    // --- Wiring ---
    void SetPlayerProfile(CPlayerProfileV1* profile) { m_pPlayerProfile = profile; }
    void SetLegacyNetworkQueue(CLegacyNetworkQueue* queue) override { m_pNetworkQueue = queue; }
    void SubscribeObservers() override;
    void UnsubscribeObservers() override;

    // --- Configuration ---
    // "max_wait_time" (private matches only) and "handshake_cleanup_timer" from the top level's
    // "private_matches" or "public_matches".
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    void ApplyConfigurationOverride(const nlohmann::json& configuration) override { ApplyConfiguration(configuration); }

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    // The check of the invitations sent for this match.
    void Attempt() override;

    // --- Events ---
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CCheckMatchReadyEvent* event) override;
    void HandleEvent(MatchmakingEvents::CPrivateInviteSent* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_SendingPlayerInfo>* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch>* event) override;

    // --- Commands ---
    void SendPlayerInfo() const;
    void SendMatchReadyEvent() const;
    // Leaves the handshake: the match is removed, or an invited player leaves it.
    void CleanupMatch();
    void RequestCallback(const BRError* error, const BRResponseMatchmakingInviteGet& response);

    // --- Queries ---
    std::string Debug_GetInfo() const override;
    // The player information this client sends.
    SSendingPlayerInfo BuildPlayerInfo() const;
    const CMatchData& GetMatchData() const { return m_Match; }
    double GetMaximumWait() const { return m_MaximumWait; }
    float GetCleanupTimer() const { return m_CleanupTimer; }
    size_t GetPendingInviteCount() const { return m_PendingInvites.size(); }

private:
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr;
    CPlayerProfileV1* m_pPlayerProfile = nullptr;
    std::string m_Region;
    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> m_pSettings;
    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> m_pSchedule;
    MatchmakingState::eState m_Fallback = MatchmakingState::eNone;
    bool m_bOwnInfoSent = false;
    bool m_bOpponentInfoReceived = false;
    bool m_bCleanupTimerSent = false;
    float m_CleanupTimer = kDefaultCleanupTimer;
    CMatchData m_Match;
    SSendingPlayerInfo m_OpponentInfo;
    double m_TimeWaited = 0.0;
    double m_MaximumWait = kDefaultMaximumWait;
    std::shared_ptr<LegacyNet::CSpecifyMatchTicketMessage> m_pTicket;
    bool m_bTicketPending = false;
    bool m_bAwaitingTicketReply = false;
    CPrivateMatchInvite m_Invite;
    std::vector<std::shared_ptr<CPrivateMatchInvite>> m_PendingInvites;
    bool m_bConstructed = false; // the constructor's requirements held
};
