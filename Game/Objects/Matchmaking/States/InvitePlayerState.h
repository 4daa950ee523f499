#pragma once

#include <cstdint>
#include <memory>

#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

struct BRResponseMatchmakingInviteSet;

// Stores one private-match invitation in the match-maker's invitation store for its invitees,
// reports it with CPrivateInviteSent and returns to idle. Runs as the background state after the
// inviter created the private match.
class CInvitePlayerState : public CMatchmakingState
{
public:
    static constexpr uint32_t kDefaultWaitTimeMs = 60000;
    static constexpr uint32_t kAttempts = 3;

    CInvitePlayerState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                       CDisconnectHelper* helper, const CMatchData& match, CLegacyNetworkQueue* queue,
                       std::shared_ptr<CPrivateMatchInvite> invite);

    // "max_wait_time" of "private_matches", in seconds: how long the store keeps the invitation.
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    void ApplyConfigurationOverride(const nlohmann::json& configuration) override { ApplyConfiguration(configuration); }
    // One store request, until the store accepted the invitation.
    void Attempt() override;
    void RequestCallback(const BRError* error, const BRResponseMatchmakingInviteSet& response);

    uint32_t GetWaitTimeMs() const { return m_WaitTimeMs; }
    bool IsSent() const { return m_bSent; }

private:
    uint32_t m_WaitTimeMs = kDefaultWaitTimeMs;
    bool m_bSent = false;
    std::shared_ptr<CPrivateMatchInvite> m_pInvite;
    CMatchData m_Match;
};
