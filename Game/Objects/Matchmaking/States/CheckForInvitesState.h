#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Profile/PlayerStats.h"

class CPlayerProfileV1;
struct BRResponseMatchmakingInvite;
struct BRResponseMatchmakingInviteGet;

// Polls the invitation store for private-match invitations to the local player, keeps the newest
// of each inviter, fetches the inviters' statistics, announces invitations to the screens one at
// a time and accepts or declines them. Runs as the foreground or the background state.
class CCheckForInvitesState : public CMatchmakingState,
                              public CObserver<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent>,
                              public CObserver<CPlayerStatsReceivedEvent>
{
public:
    enum eRemoveOp
    {
        eRemoveOnService = 0,
        eRemoveLocally = 1,
    };
    using tInviteMap = std::map<std::string, CPrivateMatchInvite>;
    // Match ids once removed are removed again when they come back; the list is capped so a long
    // run cannot grow it without end (the oldest go first).
    static constexpr size_t kMaxRemovedInvites = 256;

    CCheckForInvitesState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                          CDisconnectHelper* helper, CPlayerProfileV1* profile,
                          std::function<void(const std::string&)> requestInviterStats);
    ~CCheckForInvitesState() override;

    // --- Wiring and configuration ---
    void SubscribeObservers() override;
    void UnsubscribeObservers() override;
    // "invite_check_interval" of "private_matches": seconds between polls.
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    void ApplyConfigurationOverride(const nlohmann::json& configuration) override { ApplyConfiguration(configuration); }

    // --- Per frame ---
    // One poll of the store.
    void Attempt() override;
    void RequestCallback(const BRError* error, const BRResponseMatchmakingInviteGet& response);

    // --- The screens' answers ---
    // Joins the invitation's match and declines every other one; false when it is not held.
    bool AcceptInvite(const CPrivateMatchInvite& invite);
    void DeclineInvite(const CPrivateMatchInvite& invite);

    // --- Events ---
    // Announces the oldest pending invitation whose inviter's statistics are known.
    void HandleEvent(MatchmakingEvents::CNotifyInvitedPrivateGamesEvent* event) override;
    void HandleEvent(CPlayerStatsReceivedEvent* event) override;

    // --- Queries ---
    const tInviteMap& GetInvites() const { return m_Invites; }
    const std::deque<std::string>& GetPendingInvites() const { return m_PendingInvites; }
    // The process-wide list of removed invitations; tests reset it.
    static const std::deque<std::string>& GetRemovedInvites() { return s_RemovedInvites; }
    static void ResetRemovedInvites() { s_RemovedInvites.clear(); }

private:
    void HandleInvites(const BRResponseMatchmakingInvite& entry);
    void RemoveOldInvites();
    void RemoveInvite(std::string matchID, eRemoveOp op);
    static bool IsRemoved(const std::string& matchID);

    CPlayerProfileV1* m_pProfile = nullptr;
    std::function<void(const std::string&)> m_RequestInviterStats;
    std::deque<std::string> m_PendingInvites;
    tInviteMap m_Invites;
    static std::deque<std::string> s_RemovedInvites;
};
