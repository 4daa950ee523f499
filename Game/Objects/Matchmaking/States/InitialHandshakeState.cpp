#include "Game/Objects/Matchmaking/States/InitialHandshakeState.h"

#include <algorithm>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SetCleanupTimerMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"
#include "Game/Objects/Matchmaking/States/FindMatchState.h"
#include "Game/Objects/Matchmaking/States/InGameState.h"
#include "Game/Objects/Matchmaking/States/LeaveMatchState.h"

namespace
{
const char* HandshakeFlagText(bool flag)
{
    return flag ? "true" : "false";
}

// A number of seconds from the named block of the configuration; anything else leaves it.
template <class T> void ReadHandshakeSeconds(const nlohmann::json& block, const char* key, T& out)
{
    auto found = block.find(key);
    if (found != block.end() && found->is_number())
        out = found->get<T>();
}
} // namespace

CInitialHandshakeState::CInitialHandshakeState(BRModuleMatchmaker* module, CEventManager* events,
                                               const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                               const CMatchData& match, CLegacyNetworkQueue* queue, std::string region,
                                               std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                                               std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                                               MatchmakingState::eState fallback,
                                               std::shared_ptr<LegacyNet::CSpecifyMatchTicketMessage> ticket)
    : CMatchmakingState("initial_handshake", module, events, blueprint, helper), m_pNetworkQueue(queue),
      m_Region(std::move(region)), m_pSettings(std::move(settings)), m_pSchedule(std::move(schedule)),
      m_Fallback(fallback), m_Match(match)
{
    // A misused constructor leaves a state that listens to nothing and fails in its first frame.
    CMatchmakingState::UnsubscribeObservers();
    if (blueprint && blueprint->privateMatch)
    {
        BR_ASSERT(false, "Wrong constructor called");
        return;
    }
    if (fallback != MatchmakingState::eNone && fallback != MatchmakingState::eFindMatch)
    {
        BR_ASSERT(false, "Unsupported fallback state");
        return;
    }
    if (!m_pSettings || !m_pSchedule)
    {
        BR_ASSERT(false, "Expansion schedule and settings not provided");
        return;
    }
    m_pTicket = std::move(ticket);
    m_bTicketPending = m_bAwaitingTicketReply = m_pTicket != nullptr;
    m_MaximumWait = static_cast<double>(m_pSettings->m_MaxWaitTime) * 0.5;
    SetUnlimitedAttempts(true);
    m_bConstructed = true;
    SubscribeObservers();
}

CInitialHandshakeState::CInitialHandshakeState(BRModuleMatchmaker* module, CEventManager* events,
                                               const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                               const CMatchData& match, CLegacyNetworkQueue* queue,
                                               const CPrivateMatchInvite& invite,
                                               std::shared_ptr<LegacyNet::CSpecifyMatchTicketMessage> ticket)
    : CMatchmakingState("initial_handshake", module, events, blueprint, helper), m_pNetworkQueue(queue), m_Match(match),
      m_Invite(invite)
{
    CMatchmakingState::UnsubscribeObservers();
    if (!blueprint || (!blueprint->privateMatch && !blueprint->rematch && !blueprint->tournament.HasId()))
    {
        BR_ASSERT(false, "Wrong constructor called");
        return;
    }
    m_pTicket = std::move(ticket);
    m_bTicketPending = m_bAwaitingTicketReply = m_pTicket != nullptr;
    SetUnlimitedAttempts(true);
    m_bConstructed = true;
    SubscribeObservers();
}

CInitialHandshakeState::~CInitialHandshakeState()
{
    UnsubscribeObservers();
}

void CInitialHandshakeState::SubscribeObservers()
{
    CMatchmakingState::SubscribeObservers();
    CObserver<MatchmakingEvents::CCheckMatchReadyEvent>::Subscribe(m_pEventManager);
    CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::Subscribe(m_pEventManager);
    if (m_pBlueprint && m_pBlueprint->privateMatch)
        CObserver<MatchmakingEvents::CPrivateInviteSent>::Subscribe(m_pEventManager);
    if (m_bTicketPending)
        CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Subscribe(m_pEventManager);
}

void CInitialHandshakeState::UnsubscribeObservers()
{
    CMatchmakingState::UnsubscribeObservers();
    CObserver<MatchmakingEvents::CCheckMatchReadyEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CCheckMatchReadyEvent>::GetSubscribedManager());
    CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::GetSubscribedManager());
    CObserver<MatchmakingEvents::CPrivateInviteSent>::Unsubscribe(
        CObserver<MatchmakingEvents::CPrivateInviteSent>::GetSubscribedManager());
    CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::GetSubscribedManager());
}

void CInitialHandshakeState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (!configuration.is_object())
        return;
    const bool privateMatch = m_pBlueprint && m_pBlueprint->privateMatch;
    auto block = configuration.find(privateMatch ? "private_matches" : "public_matches");
    if (block == configuration.end() || !block->is_object())
        return;
    if (privateMatch)
        ReadHandshakeSeconds(*block, "max_wait_time", m_MaximumWait);
    ReadHandshakeSeconds(*block, "handshake_cleanup_timer", m_CleanupTimer);
}

void CInitialHandshakeState::Process(const SGameTime& time)
{
    // 1. The base's step: the invite check.
    CMatchmakingState::Process(time);
    if (IsStopped() || !m_bConstructed)
        return;

    // 2. The wait so far.
    m_TimeWaited += time.fDeltaTime;

    // 3. A lost relay connection ends the handshake at once.
    if (!m_pNetworkQueue || !m_pNetworkQueue->GetHasConnected())
    {
        CleanupMatch();
        return;
    }

    // 4. Waited long enough: search again, or fail.
    if (m_TimeWaited >= m_MaximumWait)
    {
        m_pNetworkQueue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
        if (m_pSettings && m_pSchedule && m_Fallback == MatchmakingState::eFindMatch)
            SetNextState(MatchmakingState::eFindMatch,
                         std::make_unique<CFindMatchState>(m_pModule, m_pEventManager, m_pBlueprint,
                                                           m_pDisconnectHelper, m_Region, m_pSettings, m_pSchedule,
                                                           MatchmakingState::eNone));
        else
            ForceOutOfAttempts();
        return;
    }

    // 5. One message a frame: the ticket, the clean-up timer, the player information.
    if (m_bTicketPending)
    {
        CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Subscribe(m_pEventManager);
        m_pNetworkQueue->Send(*m_pTicket);
        m_bTicketPending = false;
    }
    else if (!m_bCleanupTimerSent)
    {
        m_pNetworkQueue->Send(LegacyNet::CSetCleanupTimerMessage(m_CleanupTimer));
        m_bCleanupTimerSent = true;
    }
    else if (!m_bOwnInfoSent)
    {
        SendPlayerInfo();
        m_bOwnInfoSent = true;
    }
}

void CInitialHandshakeState::Attempt()
{
    if (m_PendingInvites.empty() || !m_pModule)
        return;
    for (const std::shared_ptr<CPrivateMatchInvite>& invite : m_PendingInvites)
    {
        BRMessageMatchmakingInviteGet message;
        message.providerIds.assign(invite->providerIDs.begin(), invite->providerIDs.end());
        message.type = "private";
        m_pModule->InviteGet(message, Guarded<BRResponseMatchmakingInviteGet>(
                                          [this](const BRError* error, const BRResponseMatchmakingInviteGet& reply)
                                          { RequestCallback(error, reply); }));
    }
}

void CInitialHandshakeState::RequestCallback(const BRError* error, const BRResponseMatchmakingInviteGet& response)
{
    // 1. Only when invitations were sent.
    if (m_PendingInvites.empty())
    {
        BR_ASSERT(false, "Unexpected request callback (did not invite players)");
        return;
    }

    // 2. The service's answer.
    const eErrorType kind = ProcessBRError(error, false);
    if (kind == eConnectionFailure)
    {
        SetNextState(MatchmakingState::eTestInternetAccess, nullptr);
        return;
    }
    if (kind != eNoError)
        return;

    // 3. An invitation stands while any of its invitees still lists this match.
    const auto standing = [&](const CPrivateMatchInvite& invite)
    {
        for (const BRResponseMatchmakingInvite& entry : response.invites)
        {
            if (invite.providerIDs.count(entry.providerId) == 0)
                continue;
            for (const BRResponseMatchmakingInviteData& data : entry.invites)
                if (data.memberData.matchID == m_Match.m_MatchID)
                    return true;
        }
        return false;
    };
    std::vector<std::shared_ptr<CPrivateMatchInvite>> kept;
    for (const std::shared_ptr<CPrivateMatchInvite>& invite : m_PendingInvites)
    {
        if (standing(*invite))
            kept.push_back(invite);
        else
            CEventManager::SendEvent(m_pEventManager,
                                     std::make_unique<MatchmakingEvents::CPrivateInviteDeclinedEvent>(*invite));
    }
    m_PendingInvites.swap(kept);
}

void CInitialHandshakeState::HandleEvent(MatchmakingEvents::CPrivateInviteSent* event)
{
    if (event->m_pInvite)
        m_PendingInvites.push_back(event->m_pInvite);
}

void CInitialHandshakeState::HandleEvent(CGameNetworkEvent<eNET_SendingPlayerInfo>* event)
{
    const auto* info = dynamic_cast<const SSendingPlayerInfo*>(event->m_pPayload);
    if (!info)
        return;
    // Every introduction is answered, so a player who joined late still hears this one.
    SendPlayerInfo();
    m_bOpponentInfoReceived = true;
    m_OpponentInfo = *info;
}

void CInitialHandshakeState::HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch>* /*event*/)
{
    m_bAwaitingTicketReply = false;
}

void CInitialHandshakeState::HandleEvent(MatchmakingEvents::CCheckMatchReadyEvent* /*event*/)
{
    if (!m_bOpponentInfoReceived || !m_bOwnInfoSent || !m_bCleanupTimerSent || m_bTicketPending ||
        m_bAwaitingTicketReply)
        return;

    // 1. The match's map is the host's choice.
    if (m_Match.m_bHost)
        m_Match.m_Map = m_pBlueprint ? m_pBlueprint->chosenMap : std::string();
    else
        m_Match.m_Map = m_OpponentInfo.map;

    // 2., 3. Announced, and on to the match.
    SendMatchReadyEvent();
    SetNextState(MatchmakingState::eInGame,
                 std::make_unique<CInGameState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper, m_Match,
                                                m_pNetworkQueue, m_OpponentInfo.globalId, m_Invite));
}

void CInitialHandshakeState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& /*handled*/)
{
    if (event->m_bMatchFinished)
        m_Match = event->m_Match;
    CleanupMatch();
}

void CInitialHandshakeState::CleanupMatch()
{
    // 1. No more of this match on the relay.
    CMatchmakingState::UnsubscribeObservers();
    if (m_pNetworkQueue)
        m_pNetworkQueue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);

    // 2. The creator removes the match; an invited player of a private match leaves it.
    if (!m_pBlueprint || !m_pBlueprint->privateMatch || m_pBlueprint->creator)
        SetNextState(MatchmakingState::eCleanupMatch,
                     std::make_unique<CCleanupMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                          m_Match.m_MatchID));
    else
        SetNextState(
            MatchmakingState::eLeaveMatch,
            std::make_unique<CLeaveMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper, m_Match));
}

SSendingPlayerInfo CInitialHandshakeState::BuildPlayerInfo() const
{
    SSendingPlayerInfo info;
    if (!m_pBlueprint)
        return info;
    const CMatchmakingBlueprint& blueprint = *m_pBlueprint;
    info.name = blueprint.playerName;
    info.map = blueprint.chosenMap;
    info.quibDecal = blueprint.decal;
    info.profileSkin = blueprint.profileSkin;
    info.projectileSkin = blueprint.projectileSkin;
    info.clanId = blueprint.clanID;
    info.wins = blueprint.wins;
    info.cardWins = blueprint.cardBattleWins;
    info.standardWins = blueprint.standardWins;
    info.losses = blueprint.losses;
    info.cardLosses = blueprint.cardBattleLosses;
    info.standardLosses = blueprint.standardLosses;
    info.battleScore = blueprint.battleScore;
    info.privateMatch = blueprint.privateMatch;
    info.networkType = static_cast<uint32_t>(blueprint.networkType);
    info.avatar = static_cast<uint32_t>(blueprint.avatar);
    info.accountId = blueprint.accountID;
    info.medallions = blueprint.medallions;
    info.analyticsUserId = blueprint.analyticsUserID;
    info.globalId = m_Match.m_PlayerGlobalID;
    info.towerSkins = blueprint.towerSkins;
    return info;
}

void CInitialHandshakeState::SendPlayerInfo() const
{
    if (!m_pPlayerProfile)
        LOG_WARNING("Player profile not set");
    SendNetworkEvent(BuildPlayerInfo(), m_pNetworkQueue);
}

void CInitialHandshakeState::SendMatchReadyEvent() const
{
    const SSendingPlayerInfo& info = m_OpponentInfo;
    MatchmakingEvents::CMatchReadyEvent::SOpponent opponent;
    opponent.accountID = info.accountId;
    opponent.name = info.name;
    opponent.quibDecal = info.quibDecal;
    opponent.profileSkin = info.profileSkin;
    opponent.projectileSkin = info.projectileSkin;
    opponent.towerSkins = info.towerSkins;
    opponent.clanID = info.clanId;
    opponent.wins = static_cast<uint32_t>(info.wins);
    opponent.cardWins = static_cast<uint32_t>(info.cardWins);
    opponent.standardWins = static_cast<uint32_t>(info.standardWins);
    opponent.losses = static_cast<uint32_t>(info.losses);
    opponent.cardLosses = static_cast<uint32_t>(info.cardLosses);
    opponent.standardLosses = static_cast<uint32_t>(info.standardLosses);
    opponent.battleScore = static_cast<uint32_t>(info.battleScore);
    opponent.medallions = static_cast<uint32_t>(info.medallions);
    opponent.analyticsUserID = info.analyticsUserId;
    opponent.networkType = static_cast<int>(info.networkType);
    const std::string tournament =
        m_pBlueprint && m_pBlueprint->tournament.HasId() ? m_pBlueprint->tournament.id : std::string();
    CEventManager::SendEvent(m_pEventManager,
                             std::make_unique<MatchmakingEvents::CMatchReadyEvent>(
                                 m_Match.m_Map, m_Match, info.privateMatch, tournament, std::move(opponent)));
}

std::string CInitialHandshakeState::Debug_GetInfo() const
{
    std::string text;
    text += StringHelper::Format("Match ID: %s\n", m_Match.m_MatchID.c_str());
    text += StringHelper::Format("Match Ticket: %u\n", CalculateMatchCRC(m_Match));
    text += m_Match.m_bHost ? "Player is Host\n" : "Player is Guest\n";
    text += StringHelper::Format("Excluded Values: %s \n", m_pBlueprint ? m_pBlueprint->clanID.c_str() : "");
    if (m_pSchedule)
    {
        std::string bucket = m_pSchedule->GetIdealBucket();
        std::replace(bucket.begin(), bucket.end(), '.', ' ');
        std::replace(bucket.begin(), bucket.end(), ':', ' ');
        text += StringHelper::Format("Bucket: %s\n", bucket.c_str());
    }
    text += StringHelper::Format("Sent info: %s\n", HandshakeFlagText(m_bOwnInfoSent));
    text += StringHelper::Format("Recieved info: %s\n", HandshakeFlagText(m_bOpponentInfoReceived));
    text += StringHelper::Format("Sent cleanup time (%f): %s\n", static_cast<double>(m_CleanupTimer),
                                 HandshakeFlagText(m_bCleanupTimerSent));
    text += StringHelper::Format("Should send match ticket: %s\n", HandshakeFlagText(m_bTicketPending));
    text += StringHelper::Format("Waiting for match ticket response: %s\n", HandshakeFlagText(m_bAwaitingTicketReply));
    text += StringHelper::Format("time waited: %.2lfs\n", m_TimeWaited);
    text += StringHelper::Format("will wait for %.2lfs\n", m_MaximumWait - m_TimeWaited);
    return text;
}
