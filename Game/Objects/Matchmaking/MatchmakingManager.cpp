#include "Game/Objects/Matchmaking/MatchmakingManager.h"

#include <algorithm>
#include <cstdint>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Objects/Matchmaking/States/CreateMatchState.h"
#include "Game/Objects/Matchmaking/States/FindMatchState.h"
#include "Game/Objects/Matchmaking/States/IdleState.h"
#include "Game/Objects/Matchmaking/States/JoinMatchState.h"
#include "Game/Objects/Matchmaking/States/LookUpRegionState.h"
#include "Game/Objects/Matchmaking/States/CheckForInvitesState.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Objects/Matchmaking/States/InvitePlayerState.h"
#include "Game/Objects/Matchmaking/States/TestInternetAccessState.h"
#include "Game/Objects/Matchmaking/States/TimedWaitState.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Replays/MatchMetadata.h"

CMatchmakingManager::CMatchmakingManager() : CMatchmakingManager(nullptr, nullptr, nullptr, nullptr, nullptr) {}

CMatchmakingManager::CMatchmakingManager(BRModuleMatchmaker* module, CEventManager* events, CDisconnectHelper* helper,
                                         CPlayerProfileV1* profile, CLegacyNetworkQueue* queue)
    : m_pEventManager(events), m_pNetworkQueue(queue), m_pDisconnectHelper(helper),
      m_pConfiguration(std::make_unique<nlohmann::json>(nlohmann::json::object())),
      m_pConfigurationOverride(std::make_unique<nlohmann::json>(nlohmann::json::object())), m_pModule(module),
      m_pBackgroundModule(std::make_unique<BRModuleMatchmaker>()), m_pProfile(profile)
{
    if (!m_pModule)
    {
        m_pOwnModule = std::make_unique<BRModuleMatchmaker>();
        m_pModule = m_pOwnModule.get();
    }
    ChangeState(MatchmakingState::eIdle, nullptr);
    ChangeBackgroundState(MatchmakingState::eIdle, nullptr);
}

CMatchmakingManager::~CMatchmakingManager()
{
    // The states go first: they unsubscribe from the event manager and hold the modules.
    m_pState.reset();
    m_pBackgroundState.reset();
}

void CMatchmakingManager::SetEventManager(CEventManager* events)
{
    m_pEventManager = events;
    if (m_pState)
        m_pState->SetEventManager(events);
}

void CMatchmakingManager::SetLegacyNetworkQueue(CLegacyNetworkQueue* queue)
{
    m_pNetworkQueue = queue;
    if (m_pState)
        m_pState->SetLegacyNetworkQueue(queue);
}

void CMatchmakingManager::SetDisconnectHelper(CDisconnectHelper* helper)
{
    m_pDisconnectHelper = helper;
    if (m_pState)
        m_pState->SetDisconnectHelper(helper);
}

void CMatchmakingManager::ApplyConfiguration(const nlohmann::json& configuration)
{
    m_configuration.Keep(configuration);
    *m_pConfiguration = configuration.is_object() ? configuration : nlohmann::json::object();
    if (m_pState)
    {
        m_pState->ApplyConfiguration(*m_pConfiguration);
        m_pState->ApplyConfigurationOverride(*m_pConfigurationOverride);
    }
}

void CMatchmakingManager::ApplyConfigurationOverride(const nlohmann::json& configuration)
{
    *m_pConfigurationOverride = configuration.is_object() ? configuration : nlohmann::json::object();
    if (m_pState)
    {
        m_pState->ApplyConfiguration(*m_pConfiguration);
        m_pState->ApplyConfigurationOverride(*m_pConfigurationOverride);
    }
}

void CMatchmakingManager::Process(const SGameTime& time)
{
    // 1. Something to run.
    if (!m_pState)
    {
        BR_ASSERT(false, "m_pState is NULL in MatchmakingManager");
        return;
    }
    if (m_eCurrentState == MatchmakingState::eNone)
    {
        BR_ASSERT(false, "Current state is set to 'none'");
        return;
    }

    // 2. Foreground: the successor, or a step.
    MatchmakingState::eState next = MatchmakingState::eNone;
    std::unique_ptr<CMatchmakingState> nextState;
    if (m_pState->GetNextState(next, nextState))
        ChangeState(next, std::move(nextState));
    else if (!m_pState->IsStopped())
        m_pState->Process(time);

    // 3. Background likewise; a join from the background poll belongs to the foreground.
    if (m_pBackgroundState && m_pBackgroundState->GetNextState(next, nextState))
    {
        if (next == MatchmakingState::eJoinMatch && nextState)
        {
            ChangeState(next, std::move(nextState));
            ChangeBackgroundState(MatchmakingState::eIdle, nullptr);
        }
        else
        {
            ChangeBackgroundState(next, std::move(nextState));
        }
    }
    else if (m_pBackgroundState && !m_pBackgroundState->IsStopped())
        m_pBackgroundState->Process(time);
}

bool CMatchmakingManager::IsBusy() const
{
    return m_eCurrentState == MatchmakingState::eTestInternetAccess ||
           m_eCurrentState == MatchmakingState::eCleanupMatch;
}

void CMatchmakingManager::ChangeState(MatchmakingState::eState next, std::unique_ptr<CMatchmakingState> incoming)
{
    // 1. Only idle and the internet test are made here.
    if (!incoming && next != MatchmakingState::eIdle && next != MatchmakingState::eTestInternetAccess &&
        next != MatchmakingState::eInvitePlayer)
        BR_ASSERT(false, "pNextState must be valid unless nextState is either eIdle, eTestInternetAccess or "
                         "eInvitePlayer");

    // 2. Answers to the old state's requests must not reach the new one.
    if (m_pModule)
        m_pModule->DiscardActiveRequests();

    // 3. Preparation by target.
    switch (next)
    {
    case MatchmakingState::eIdle:
        if (!incoming)
            incoming = std::make_unique<CIdleState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper);
        break;
    case MatchmakingState::eTestInternetAccess:
        if (!incoming)
            incoming = std::make_unique<CTestInternetAccessState>(m_pModule, m_pEventManager, &m_Blueprint,
                                                                  m_pDisconnectHelper);
        break;
    case MatchmakingState::eCheckForInvites:
        if (m_pNetworkQueue)
            m_pNetworkQueue->Disconnect(CLegacyNetworkQueue::KEEP_QUEUES);
        break;
    case MatchmakingState::eLookUpRegion:
        if (auto* lookUp = dynamic_cast<CLookUpRegionState*>(incoming.get()))
        {
            lookUp->SetCachedRegion(m_CachedRegion);
            lookUp->Debug_SetRegionOverrideIndex(m_RegionOverrideIndex);
        }
        break;
    case MatchmakingState::eConnectToRelay:
        if (incoming)
            incoming->SetLegacyNetworkQueue(m_pNetworkQueue);
        if (auto* relay = dynamic_cast<CConnectToRelayState*>(incoming.get()))
        {
            relay->Debug_SetRelayOverride(m_bRelayOverrideActive);
            relay->Debug_SetProtocolOverrideEnabled(m_bProtocolOverrideActive);
            relay->Debug_SetProtocolOverrideTCP(m_bProtocolOverrideTCP);
        }
        break;
    case MatchmakingState::eInitialHandshake:
        if (auto* handshake = dynamic_cast<CInitialHandshakeState*>(incoming.get()))
            handshake->SetPlayerProfile(m_pProfile);
        break;
    default:
        break;
    }
    if (!incoming)
    {
        BR_ASSERT(false, (std::string("Next state must be specified for ") + GetMatchmakingStateName(next)).c_str());
        // The machine keeps a valid state.
        next = MatchmakingState::eIdle;
        incoming = std::make_unique<CIdleState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper);
    }

    // 4. The region a look-up found outlives it.
    if (m_pState && m_eCurrentState == MatchmakingState::eLookUpRegion)
        if (auto* lookUp = dynamic_cast<CLookUpRegionState*>(m_pState.get()))
            m_CachedRegion = lookUp->GetCachedRegion();
    m_pState.reset();

    // 5. Installed.
    m_pState = std::move(incoming);
    m_eCurrentState = next;

    // 6. Configured.
    m_pState->ApplyConfiguration(*m_pConfiguration);
    m_pState->ApplyConfigurationOverride(*m_pConfigurationOverride);

    // 7. The region of the search, for the debug overlay.
    if (auto* create = dynamic_cast<CCreateMatchState*>(m_pState.get()))
    {
        m_DebugRegion = create->Debug_GetCurrentRegion();
        m_bRegionOverrideActive = create->Debug_IsRegionOverrideActive();
    }
    else if (auto* find = dynamic_cast<CFindMatchState*>(m_pState.get()))
    {
        m_DebugRegion = find->Debug_GetCurrentRegion();
        m_bRegionOverrideActive = find->Debug_IsRegionOverrideActive();
    }
}

void CMatchmakingManager::ChangeBackgroundState(MatchmakingState::eState next,
                                                std::unique_ptr<CMatchmakingState> incoming)
{
    // 1. By target; the machine always keeps a valid state.
    switch (next)
    {
    case MatchmakingState::eIdle:
        break;
    case MatchmakingState::eCheckForInvites:
        if (!incoming)
            BR_ASSERT(false, "Next state must be specified for CheckForInvites");
        break;
    case MatchmakingState::eInvitePlayer:
        if (!incoming)
            BR_ASSERT(false, "Next state must be specified for eInvitePlayer");
        break;
    case MatchmakingState::eCleanupMatch:
        if (!incoming)
            BR_ASSERT(false, "Next state must be specified for eCleanupMatch");
        break;
    default:
        BR_ASSERT(false, "Unsupported background state");
        incoming.reset();
        break;
    }
    if (!incoming)
    {
        next = MatchmakingState::eIdle;
        incoming =
            std::make_unique<CIdleState>(m_pBackgroundModule.get(), m_pEventManager, &m_Blueprint, m_pDisconnectHelper);
    }

    // 2., 3. Installed and configured.
    m_pBackgroundState = std::move(incoming);
    m_eBackgroundState = next;
    m_pBackgroundState->ApplyConfiguration(*m_pConfiguration);
    m_pBackgroundState->ApplyConfigurationOverride(*m_pConfigurationOverride);
}

void CMatchmakingManager::LookForQuickMatch(const CMatchmakingBlueprint& blueprint)
{
    if (IsBusy())
        return;
    m_Blueprint = blueprint;
    auto lookUp = std::make_unique<CLookUpRegionState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper);
    ChangeState(MatchmakingState::eTimedWait,
                std::make_unique<CTimedWaitState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper,
                                                  MatchmakingState::eLookUpRegion, std::move(lookUp), m_pProfile));
}

void CMatchmakingManager::CreatePrivateMatch(const CMatchmakingBlueprint& blueprint)
{
    if (IsBusy())
        return;
    m_Blueprint = blueprint;
    ChangeState(
        MatchmakingState::eCreateMatch,
        std::make_unique<CCreateMatchState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper, m_pProfile));
}

void CMatchmakingManager::JoinPrivateMatch(const std::string& matchId, const CMatchmakingBlueprint& blueprint)
{
    if (IsBusy())
        return;
    m_Blueprint = blueprint;
    // Joined by its code: no invitation comes with it.
    ChangeState(MatchmakingState::eJoinMatch,
                std::make_unique<CJoinMatchState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper,
                                                  matchId, CPrivateMatchInvite()));
}

void CMatchmakingManager::CreateTournamentMatch(const CMatchmakingBlueprint& blueprint)
{
    if (IsBusy())
        return;
    m_Blueprint = blueprint;
    ChangeState(MatchmakingState::eCreateMatch,
                std::make_unique<CCreateMatchState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper));
}

void CMatchmakingManager::JoinTournamentMatch(const std::string& matchId, const CMatchmakingBlueprint& blueprint)
{
    if (IsBusy())
        return;
    m_Blueprint = blueprint;
    ChangeState(
        MatchmakingState::eJoinMatch,
        std::make_unique<CJoinMatchState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper, matchId));
}

void CMatchmakingManager::RematchCreate()
{
    if (m_eCurrentState != MatchmakingState::eIdle)
    {
        BR_ASSERT(false, "Unable to rematch outside of eIdle state");
        return;
    }
    m_Blueprint.rematch = true;
    ChangeState(MatchmakingState::eCreateMatch,
                std::make_unique<CCreateMatchState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper));
}

void CMatchmakingManager::RematchJoin(const std::string& matchId)
{
    if (m_eCurrentState != MatchmakingState::eIdle)
    {
        BR_ASSERT(false, "Unable to rematch outside of eIdle state");
        return;
    }
    m_Blueprint.rematch = true;
    ChangeState(
        MatchmakingState::eJoinMatch,
        std::make_unique<CJoinMatchState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper, matchId));
}

void CMatchmakingManager::Spectate(const std::string& matchId, const std::string& relayAddress, unsigned relayPort,
                                   const std::string& relayProtocol)
{
    m_Blueprint = CMatchmakingBlueprint();
    const CMatchData match(matchId, matchId, "SPECTATOR", false, relayAddress, relayPort, relayProtocol, -1, -1,
                           std::string());
    ChangeState(MatchmakingState::eConnectToRelay,
                std::make_unique<CConnectToRelayState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper,
                                                       match, 0));
}

void CMatchmakingManager::InviteToPrivateMatch(const CMatchmakingBlueprint& blueprint,
                                               const std::set<std::string>& playerIds, const CMatchData& match)
{
    if (IsBusy())
        return;
    auto invite = std::make_shared<CPrivateMatchInvite>(match.m_MatchID, blueprint.roomCRC,
                                                        CPrivateMatchInviterIDs(blueprint.accountID, "", "", "", ""),
                                                        LegacyNet::GetMatchmakingVersionString(), 0);
    invite->providerIDs = playerIds;
    ChangeBackgroundState(MatchmakingState::eInvitePlayer,
                          std::make_unique<CInvitePlayerState>(m_pBackgroundModule.get(), m_pEventManager, &m_Blueprint,
                                                               m_pDisconnectHelper, match, m_pNetworkQueue, invite));
}

void CMatchmakingManager::CheckForPrivateInvites(std::function<void(std::string)> onInvite,
                                                 const CMatchmakingBlueprint& blueprint, bool background)
{
    if (IsBusy())
        return;
    const auto requestStats = [onInvite](const std::string& id)
    {
        if (onInvite)
            onInvite(id);
    };
    if (background)
    {
        if (m_eBackgroundState == MatchmakingState::eCheckForInvites)
            return;
        ChangeBackgroundState(MatchmakingState::eCheckForInvites,
                              std::make_unique<CCheckForInvitesState>(m_pModule, m_pEventManager, &m_Blueprint,
                                                                      m_pDisconnectHelper, m_pProfile, requestStats));
        return;
    }
    if (m_eCurrentState == MatchmakingState::eCheckForInvites)
        return;
    m_Blueprint = blueprint;
    ChangeState(MatchmakingState::eCheckForInvites,
                std::make_unique<CCheckForInvitesState>(m_pModule, m_pEventManager, &m_Blueprint, m_pDisconnectHelper,
                                                        m_pProfile, requestStats));
    ChangeBackgroundState(MatchmakingState::eIdle, nullptr);
}

void CMatchmakingManager::StopCheckingForInvites()
{
    if (IsBusy())
        return;
    if (m_eCurrentState == MatchmakingState::eCheckForInvites)
        ChangeState(MatchmakingState::eIdle, nullptr);
    if (m_eBackgroundState == MatchmakingState::eCheckForInvites)
        ChangeBackgroundState(MatchmakingState::eIdle, nullptr);
}

void CMatchmakingManager::TriggerNextInviteCheck()
{
    if (m_eCurrentState == MatchmakingState::eCheckForInvites && m_pState)
        m_pState->TriggerNextAttempt();
    else if (m_eBackgroundState == MatchmakingState::eCheckForInvites && m_pBackgroundState)
        m_pBackgroundState->TriggerNextAttempt();
}

CCheckForInvitesState* CMatchmakingManager::GetInvitePoll() const
{
    if (m_eBackgroundState == MatchmakingState::eCheckForInvites)
        return dynamic_cast<CCheckForInvitesState*>(m_pBackgroundState.get());
    if (m_eCurrentState == MatchmakingState::eCheckForInvites)
        return dynamic_cast<CCheckForInvitesState*>(m_pState.get());
    return nullptr;
}

bool CMatchmakingManager::AcceptPrivateInvite(const CPrivateMatchInvite& invite, const CMatchmakingBlueprint& blueprint)
{
    CCheckForInvitesState* poll = GetInvitePoll();
    if (!poll)
        return false;
    m_Blueprint = blueprint;
    return poll->AcceptInvite(invite);
}

void CMatchmakingManager::DeclinePrivateInvite(const CPrivateMatchInvite& invite)
{
    if (CCheckForInvitesState* poll = GetInvitePoll())
        poll->DeclineInvite(invite);
}

void CMatchmakingManager::NotifyLostInternetAccess()
{
    ChangeState(MatchmakingState::eTestInternetAccess, nullptr);
}

void CMatchmakingManager::LikeMatch(const std::string& matchId)
{
    SendCounterUpdate(matchId, "metadata.likes", "inc:1");
}

void CMatchmakingManager::UnlikeMatch(const std::string& matchId)
{
    SendCounterUpdate(matchId, "metadata.likes", "inc:-1");
}

void CMatchmakingManager::ViewMatch(const std::string& matchId)
{
    SendCounterUpdate(matchId, "metadata.views", "inc:1");
}

void CMatchmakingManager::SendCounterUpdate(const std::string& matchId, const std::string& key,
                                            const std::string& operation)
{
    if (!m_pModule)
        return;
    BRMessageMatchmakingUpdate message;
    message.matchID = matchId;
    message.modify = Replays::BuildCounterUpdate(key, operation);
    m_pModule->UpdateMatch(message, [](const BRError*, BRResponseMatchmakingUpdate) {});
}

// --- The blueprint ---

void FillBlueprintPlayer(CMatchmakingBlueprint& blueprint, const CPlayerProfileV1* profile)
{
    if (profile != nullptr)
    {
        const SPlayerStats stats = profile->GetPlayerStats(true);
        blueprint.playerName = profile->GetName();
        blueprint.accountID = stats.BRID;
        blueprint.avatar = static_cast<int32_t>(stats.Avatar);
        blueprint.clanID = profile->GetActiveGuildID();
        // The record's counters are 32 bits: larger counts are held at the top.
        blueprint.medallions = static_cast<uint32_t>(std::min<uint64_t>(profile->Medallions, UINT32_MAX));
        blueprint.wins = static_cast<uint32_t>(std::min<uint64_t>(stats.Wins, UINT32_MAX));
        blueprint.cardBattleWins = static_cast<uint32_t>(std::min<uint64_t>(profile->GetWins(3), UINT32_MAX));
        blueprint.standardWins = static_cast<uint32_t>(std::min<uint64_t>(profile->GetWins(0), UINT32_MAX));
        blueprint.losses = static_cast<uint32_t>(std::min<uint64_t>(stats.Losses, UINT32_MAX));
        blueprint.cardBattleLosses = static_cast<uint32_t>(std::min<uint64_t>(profile->GetLosses(3), UINT32_MAX));
        blueprint.standardLosses = static_cast<uint32_t>(std::min<uint64_t>(profile->GetLosses(0), UINT32_MAX));
        blueprint.winLossRatio = profile->GetWinLossRatio();
    }
    if (REZodedudad* analytics = REZodedudad::Instance())
        blueprint.analyticsUserID = analytics->GetUserID();
}
