#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

#include <algorithm>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Matchmaking/MatchmakingJSON.h"

namespace
{
constexpr const char* kAddPlayerMissing = "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1";
constexpr const char* kAddPlayerFull = "ERR_MATCHMAKING_ADD_PLAYER_REASON_-5";
} // namespace

CMatchmakingState::CMatchmakingState(std::string name, BRModuleMatchmaker* module, CEventManager* events,
                                     const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper)
    : m_pEventManager(events), m_pBlueprint(blueprint), m_pDisconnectHelper(helper), m_pModule(module),
      m_Name(std::move(name))
{
    BR_ASSERT(module != nullptr, "Specified Matchmaking Module is NULL");
    // The constructor's own call: the derived overrides do not exist yet.
    CMatchmakingState::SubscribeObservers();
}

CMatchmakingState::~CMatchmakingState()
{
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Unsubscribe(m_pSubscribedManager);
}

void CMatchmakingState::Process(const SGameTime& time)
{
    // 1. A stopped state does nothing more.
    if (m_bStopped)
        return;

    // 2. An attempt when the interval has passed.
    if (HasRemainingAttempts())
    {
        m_TimeSinceLastAttempt += time.fDeltaTime;
        if (m_TimeSinceLastAttempt >= m_AttemptInterval)
        {
            DiscardRequests();
            Attempt();
            if (!m_bUnlimitedAttempts && m_RemainingAttempts > 0)
                --m_RemainingAttempts;
            m_TimeSinceLastAttempt = 0.0;
        }
        return;
    }

    // 3. Out of attempts: the error, then the match is given up.
    DiscardRequests();
    LOG_ERROR("Matchmaking state %s is out of attempts", m_Name.c_str());
    m_bStopped = true;
    CEventManager::SendEvent(m_pEventManager, std::make_unique<MatchmakingEvents::CMatchmakingErrorEvent>(m_Name));
    CEventManager::SendEvent(m_pEventManager, std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
}

void CMatchmakingState::ApplyConfiguration(const nlohmann::json& configuration)
{
    // 1. The state's own object, if any.
    if (!configuration.is_object())
        return;
    auto entry = configuration.find(m_Name);
    if (entry == configuration.end())
        return;
    if (!entry->is_object())
    {
        LOG_ERROR("Matchmaking configuration of %s is not an object; ignored", m_Name.c_str());
        return;
    }

    // 2. Unlimited attempts have no budget.
    if (m_bUnlimitedAttempts)
        return;

    // 3. The budget, when it changes.
    // No attempts at all would fail the state in its first frame: 0 keeps the state's own budget.
    auto attempts = entry->find("attempts_before_error");
    if (attempts == entry->end() || !IsNonNegativeInteger(*attempts) || attempts->get<uint64_t>() == 0)
        return;
    const uint64_t wanted = std::min<uint64_t>(attempts->get<uint64_t>(), 255);
    if (wanted != m_InitialAttempts)
        SetInitialAttempts(static_cast<uint32_t>(wanted));
}

void CMatchmakingState::ApplyConfigurationOverride(const nlohmann::json& configuration)
{
    ApplyConfiguration(configuration);
}

void CMatchmakingState::SubscribeObservers()
{
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(m_pEventManager);
}

void CMatchmakingState::UnsubscribeObservers()
{
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Unsubscribe(m_pSubscribedManager);
}

void CMatchmakingState::SetEventManager(CEventManager* events)
{
    UnsubscribeObservers();
    m_pEventManager = events;
    SubscribeObservers();
}

void CMatchmakingState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent* /*event*/, bool& /*handled*/)
{
    SetNextState(MatchmakingState::eIdle, nullptr);
}

void CMatchmakingState::SetNextState(MatchmakingState::eState next, std::unique_ptr<CMatchmakingState> state)
{
    m_bNextStateRequested = true;
    m_NextStateID = next;
    m_pNextState = std::move(state);
}

bool CMatchmakingState::GetNextState(MatchmakingState::eState& next, std::unique_ptr<CMatchmakingState>& state)
{
    if (!m_bNextStateRequested)
        return false;
    next = m_NextStateID;
    state = std::move(m_pNextState);
    m_bNextStateRequested = false;
    return true;
}

void CMatchmakingState::SetInitialAttempts(uint32_t attempts)
{
    // 0 would run out at once and more than 255 does not fit the budget.
    const uint32_t kept = std::clamp<uint32_t>(attempts, 1, 255);
    m_InitialAttempts = kept;
    m_RemainingAttempts = kept;
}

void CMatchmakingState::ForceOutOfAttempts()
{
    m_RemainingAttempts = 0;
    m_bUnlimitedAttempts = false;
}

eErrorType CMatchmakingState::ProcessBRError(const BRError* error, bool quiet)
{
    // 1. No record, no error; 2. a record of no type is no service's answer.
    if (error == nullptr)
        return eNoError;
    if (error->m_type == BRERROR_NONE)
        return eOtherError;

    // 3. The record, unless quiet.
    if (!quiet)
    {
        const std::string text =
            StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", static_cast<int>(error->m_type),
                                 error->m_sTypeText.c_str(), error->m_sReason.c_str(), error->m_sFix.c_str());
        LOG_ERROR("Zelk response error: %s", text.c_str());
    }

    // 4. The service refused.
    if (error->m_type == BRERROR_SERVICE)
    {
        if (error->m_sTypeText == kAddPlayerMissing)
            return eMatchDoesNotExist;
        // A full match is refused by the service too, not only by a failed transfer.
        if (error->m_sTypeText == kAddPlayerFull)
            return eMatchFull;
        return eOtherError;
    }

    // 5. The request failed.
    if (error->m_type == BRERROR_HTTP)
    {
        if (error->m_sReason == BRModule::kApiNotAvailable)
            return eServiceUnavailable;
        if (error->m_sTypeText == kAddPlayerFull)
            return eMatchFull;
        if (error->m_iCode >= 1 && error->m_iCode <= 99)
            return eConnectionFailure;
        return eServiceError;
    }

    // 6. Anything else.
    return eOtherError;
}

void CMatchmakingState::DiscardRequests()
{
    if (m_pModule)
        m_pModule->DiscardActiveRequests();
}

const char* GetMatchmakingStateName(MatchmakingState::eState state)
{
    switch (state)
    {
    case MatchmakingState::eNone:
        return "eNone";
    case MatchmakingState::eIdle:
        return "eIdle";
    case MatchmakingState::eTestInternetAccess:
        return "eTestInternetAccess";
    case MatchmakingState::eCheckForInvites:
        return "eCheckForInvites";
    case MatchmakingState::eInvitePlayer:
        return "eInvitePlayer";
    case MatchmakingState::eTimedWait:
        return "eTimedWait";
    case MatchmakingState::eLookUpRegion:
        return "eLookUpRegion";
    case MatchmakingState::eFindMatch:
        return "eFindMatch";
    case MatchmakingState::eJoinMatch:
        return "eJoinMatch";
    case MatchmakingState::eCreateMatch:
        return "eCreateMatch";
    case MatchmakingState::eConnectToRelay:
        return "eConnectToRelay";
    case MatchmakingState::eInitialHandshake:
        return "eInitialHandshake";
    case MatchmakingState::eInGame:
        return "eInGame";
    case MatchmakingState::eCleanupMatch:
        return "eCleanupMatch";
    case MatchmakingState::eLeaveMatch:
        return "eLeaveMatch";
    case MatchmakingState::eRemovePlayerFromMatch:
        return "eRemovePlayerFromMatch";
    case MatchmakingState::eSpectateWaiting:
        return "eSpectateWaiting";
    case MatchmakingState::eRematchSync:
        return "eRematchSync";
    case MatchmakingState::eUpdateTournament:
        return "eUpdateTournament";
    }
    return "eUnknown";
}
