#include "Game/Objects/Matchmaking/States/CheckForInvitesState.h"

#include <algorithm>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Game/Objects/Matchmaking/States/JoinMatchState.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

std::deque<std::string> CCheckForInvitesState::s_RemovedInvites;

namespace
{
// Whether two invitations come from one inviter: any non-empty id of the first equals the second's
// id of the same kind.
bool IsSameInviter(const CPrivateMatchInviterIDs& a, const CPrivateMatchInviterIDs& b)
{
    return (!a.BRID.empty() && a.BRID == b.BRID) || (!a.FBID.empty() && a.FBID == b.FBID) ||
           (!a.GCID.empty() && a.GCID == b.GCID) || (!a.GPID.empty() && a.GPID == b.GPID) ||
           (!a.STID.empty() && a.STID == b.STID);
}
} // namespace

CCheckForInvitesState::CCheckForInvitesState(BRModuleMatchmaker* module, CEventManager* events,
                                             const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                             CPlayerProfileV1* profile,
                                             std::function<void(const std::string&)> requestInviterStats)
    : CMatchmakingState("check_for_invites", module, events, blueprint, helper), m_pProfile(profile),
      m_RequestInviterStats(std::move(requestInviterStats))
{
    SetUnlimitedAttempts(true);
    SubscribeObservers();
    TriggerNextAttempt();
}

CCheckForInvitesState::~CCheckForInvitesState()
{
    UnsubscribeObservers();
}

void CCheckForInvitesState::SubscribeObservers()
{
    CMatchmakingState::SubscribeObservers();
    CObserver<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent>::Subscribe(m_pEventManager);
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
}

void CCheckForInvitesState::UnsubscribeObservers()
{
    CMatchmakingState::UnsubscribeObservers();
    CObserver<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent>::GetSubscribedManager());
    CObserver<CPlayerStatsReceivedEvent>::Unsubscribe(CObserver<CPlayerStatsReceivedEvent>::GetSubscribedManager());
}

void CCheckForInvitesState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (!configuration.is_object())
        return;
    auto block = configuration.find("private_matches");
    if (block == configuration.end() || !block->is_object())
        return;
    auto interval = block->find("invite_check_interval");
    if (interval == block->end() || !interval->is_number())
        return;
    SetAttemptInterval(interval->get<float>());
    TriggerNextAttempt();
}

void CCheckForInvitesState::Attempt()
{
    if (!m_pModule)
        return;
    BRMessageMatchmakingInviteGet message;
    if (m_pProfile)
        message.providerIds = GetProviderIDs(m_pProfile->GetPlayerStats(true));
    message.providerIds.erase(std::remove_if(message.providerIds.begin(), message.providerIds.end(),
                                             [](const std::string& id) { return !IsValidInviteID(id); }),
                              message.providerIds.end());
    message.type = "private";
    m_pModule->InviteGet(message, Guarded<BRResponseMatchmakingInviteGet>(
                                      [this](const BRError* error, const BRResponseMatchmakingInviteGet& reply)
                                      { RequestCallback(error, reply); }));
}

void CCheckForInvitesState::RequestCallback(const BRError* error, const BRResponseMatchmakingInviteGet& response)
{
    const eErrorType kind = ProcessBRError(error, false);
    if (kind == eConnectionFailure)
    {
        SetNextState(MatchmakingState::eTestInternetAccess, nullptr);
        return;
    }
    if (kind != eNoError || response.invites.empty())
        return;
    for (const BRResponseMatchmakingInvite& entry : response.invites)
        HandleInvites(entry);
    RemoveOldInvites();
}

void CCheckForInvitesState::HandleInvites(const BRResponseMatchmakingInvite& entry)
{
    for (const BRResponseMatchmakingInviteData& data : entry.invites)
    {
        const std::string& matchID = data.memberData.matchID;
        // Another player's stored text reaches requests and screens only when its ids are plain.
        if (!IsValidInviteID(matchID) || !IsValidInviteID(entry.providerId))
        {
            LOG_ERROR("Invite with match id '%s' under provider id '%s' is not valid; skipped", matchID.c_str(),
                      entry.providerId.c_str());
            continue;
        }

        // 1. Known already: one more id it was found under.
        auto held = m_Invites.find(matchID);
        if (held != m_Invites.end())
        {
            held->second.providerIDs.insert(entry.providerId);
        }
        else
        {
            // 2. New: read, keep, queue and ask for the inviter's statistics.
            std::optional<CPrivateMatchInvite> invite =
                ReadInviteMetadata(matchID, data.memberData.metadata, data.createdAt);
            if (!invite)
                continue;
            invite->providerIDs.insert(entry.providerId);
            const std::string inviter = invite->inviterIDs.BRID;
            m_Invites.emplace(matchID, std::move(*invite));
            m_PendingInvites.push_back(matchID);
            if (m_RequestInviterStats)
                m_RequestInviterStats(inviter);
        }

        // 3. An invitation once removed goes again.
        if (IsRemoved(matchID))
            RemoveInvite(matchID, eRemoveOnService);
    }
}

void CCheckForInvitesState::RemoveOldInvites()
{
    // Only the newest invitation of each inviter is kept; of two equally new, neither.
    std::set<std::string> marked;
    for (const auto& [idA, a] : m_Invites)
    {
        for (const auto& [idB, b] : m_Invites)
        {
            if (idA == idB || !IsSameInviter(a.inviterIDs, b.inviterIDs))
                continue;
            marked.insert(b.createdAt < a.createdAt ? idB : idA);
        }
    }
    for (const std::string& matchID : marked)
        RemoveInvite(matchID, eRemoveOnService);
}

void CCheckForInvitesState::RemoveInvite(std::string matchID, eRemoveOp op)
{
    // 1. Held?
    auto held = m_Invites.find(matchID);
    if (held == m_Invites.end())
    {
        LOG_ERROR("Attempted to remove an invite that no longer exists");
        return;
    }

    // 2. No longer pending.
    m_PendingInvites.erase(std::remove(m_PendingInvites.begin(), m_PendingInvites.end(), matchID),
                           m_PendingInvites.end());

    // 3. Off the service, under every id it was found under.
    if (op == eRemoveOnService && m_pModule)
    {
        for (const std::string& providerID : held->second.providerIDs)
        {
            BRMessageMatchmakingInviteRemove remove;
            remove.matchID = matchID;
            remove.providerId = providerID;
            remove.type = "private";
            m_pModule->InviteRemove(remove, [](const BRError*, BRResponseMatchmakingInviteRemove) {});
        }
    }

    // 4. Remembered as removed, and forgotten here.
    if (!IsRemoved(matchID))
    {
        s_RemovedInvites.push_back(matchID);
        if (s_RemovedInvites.size() > kMaxRemovedInvites)
            s_RemovedInvites.pop_front();
    }
    m_Invites.erase(held);
}

bool CCheckForInvitesState::IsRemoved(const std::string& matchID)
{
    return std::find(s_RemovedInvites.begin(), s_RemovedInvites.end(), matchID) != s_RemovedInvites.end();
}

bool CCheckForInvitesState::AcceptInvite(const CPrivateMatchInvite& invite)
{
    // 1. Held?
    auto held = m_Invites.find(invite.matchID);
    if (held == m_Invites.end())
    {
        LOG_ERROR("Attempted to accept an invite that no longer exists (%s)", invite.matchID.c_str());
        return false;
    }
    const CPrivateMatchInvite accepted = held->second;

    // 2. This one is taken; every other one declined.
    RemoveInvite(accepted.matchID, eRemoveLocally);
    while (!m_Invites.empty())
        RemoveInvite(m_Invites.begin()->first, eRemoveOnService);
    m_PendingInvites.clear();

    // 3. On to the match.
    SetNextState(MatchmakingState::eJoinMatch,
                 std::make_unique<CJoinMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                   accepted.matchID, accepted));
    return true;
}

void CCheckForInvitesState::DeclineInvite(const CPrivateMatchInvite& invite)
{
    RemoveInvite(invite.matchID, eRemoveOnService);
}

void CCheckForInvitesState::HandleEvent(MatchmakingEvents::CNotifyInvitedPrivateGamesEvent* /*event*/)
{
    if (!HasRemainingAttempts())
    {
        LOG_ERROR("Can't notify player of invited private match - internal matchmaking state has an error");
        return;
    }
    for (const std::string& matchID : m_PendingInvites)
    {
        auto held = m_Invites.find(matchID);
        if (held == m_Invites.end() || held->second.inviterStats.BRID != held->second.inviterIDs.BRID)
            continue;
        CEventManager::SendEvent(m_pEventManager,
                                 std::make_unique<MatchmakingEvents::CPrivateInviteReceivedEvent>(held->second));
        return;
    }
}

void CCheckForInvitesState::HandleEvent(CPlayerStatsReceivedEvent* event)
{
    SPlayerStats stats = event->m_Stats;
    if (!event->m_bSuccess)
        stats.UseSocialAvatar = false;
    for (auto& [matchID, invite] : m_Invites)
        if (invite.inviterIDs.BRID == stats.BRID)
            invite.inviterStats = stats;
}
