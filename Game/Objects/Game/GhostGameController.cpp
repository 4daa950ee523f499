#include "Game/Objects/Game/GhostGameController.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"

CGhostGameController::CGhostGameController(int slot, INetworkEventDelegate* delegate)
    : CNetworkGameController(slot, delegate)
{
}

CGhostGameController::~CGhostGameController()
{
    CObserver<CQuibEscapedEvent>::Subscribe(nullptr);
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    CObserver<CAddLifeVampireEffect>::Subscribe(nullptr);
    CObserver<CGiveLivesEvent>::Subscribe(nullptr);
}

void CGhostGameController::InitialiseOpponentEvents(CGame* localGame)
{
    CGameSystemPointers* pointers = localGame ? localGame->GetGameSystemPointers() : nullptr;
    CObserver<CAddLifeVampireEffect>::Subscribe(pointers ? pointers->m_pEventManager : nullptr);
}

void CGhostGameController::Initialise(CGame* ghostGame)
{
    CNetworkGameController::Initialise(ghostGame);
    CGameSystemPointers* pointers = ghostGame ? ghostGame->GetGameSystemPointers() : nullptr;
    CEventManager* events = pointers ? pointers->m_pEventManager : nullptr;
    CObserver<CQuibEscapedEvent>::Subscribe(events);
    CObserver<CRoundEndedEvent>::Subscribe(events);
    CObserver<CGiveLivesEvent>::Subscribe(events);
}

void CGhostGameController::RegisterGlobalObservers(CEventManager* manager)
{
    m_pEventManager = manager;
    CObserver<CGameNetworkEvent<eNET_OpponentBuiltATower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSoldATower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentUpgradedATower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSentQuibWave>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRemovedQuibWave>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentTowerTargetModeChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentFlightPathChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentUsedAbility>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentTargetPositionChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentMovementPositionChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentPatrolPositionChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRedeploy>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentOverclock>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentCollectedCollectable>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentActivatedTowerBoost>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentActivatedQuibBoost>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentActivatedTowerMegaBoost>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentPlayedAPower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentTowerSwitchedHand>>::Subscribe(manager);
}

void CGhostGameController::FixedProcess(const SGameTime& time)
{
    CNetworkGameController::FixedProcess(time);
    m_CollectTimer += time.fDeltaTime;
    if (m_CollectTimer <= kCollectInterval)
        return;
    m_CollectTimer = 0.0f;
    CGameSystemPointers* pointers = m_pGame ? m_pGame->GetGameSystemPointers() : nullptr;
    if (!pointers || !pointers->m_pWeaponTaskManager)
        return;
    // The ghost picks up what lies near the middle of the screen, as a player would.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const CVec2 centre = globals ? CVec2(globals->screenWidth * 0.5f, globals->screenHeight * 0.5f) : CVec2();
    std::vector<CWeaponTask*> found;
    pointers->m_pWeaponTaskManager->FindTasksInRange(CCollectableTask::kTaskType, centre, kCollectRadius, found);
    for (CWeaponTask* task : found)
    {
        auto* collectable = dynamic_cast<CCollectableTask*>(task);
        if (collectable && !collectable->IsTerminated() && collectable->CanBeCollected())
            collectable->Collect();
    }
}

bool CGhostGameController::IsGhostGameOver() const
{
    const CGameProfile* profile = m_pGame ? m_pGame->GetGameProfile() : nullptr;
    return !m_pGame || !profile || m_bOutOfLives || m_pGame->m_bGameEnded || profile->m_bGameOver;
}

void CGhostGameController::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    if (IsGhostGameOver() || !event->m_pQuib)
        return;
    CGameProfile* profile = m_pGame->GetGameProfile();
    // 1. The quib's pops come off the ghost's lives.
    profile->AddHealth(-static_cast<int>(event->m_pQuib->GetRBE()));
    // 2. Out of lives: exactly 0, and the ghost has lost.
    if (profile->m_Health < 1)
    {
        profile->m_Health = 0;
        m_bOutOfLives = true;
        if (m_pDelegate)
            m_pDelegate->HandleDied(m_Side);
        CGameSystemPointers* pointers = m_pGame->GetGameSystemPointers();
        CEventManager::SendEvent(pointers ? pointers->m_pEventManager : nullptr,
                                 std::make_unique<CLostGameEvent>(CLostGameEvent::OutOfLives));
    }
    // 3. Whoever shows the ghost's lives hears them on the replaying bus.
    SOpponentSyncRetrieved lives;
    lives.lives = profile->m_Health;
    CGameNetworkEvent<eNET_OpponentSyncRetrieved> report(&lives);
    if (m_pEventManager)
        m_pEventManager->SendEvent(report);
}

void CGhostGameController::HandleEvent(CRoundEndedEvent* /*event*/, bool& /*handled*/)
{
    if (!m_pDelegate || !m_pGame)
        return;
    CGameSystemPointers* pointers = m_pGame->GetGameSystemPointers();
    SOpponentRoundComplete complete;
    complete.round = pointers && pointers->m_pRoundManager ? pointers->m_pRoundManager->GetCurrentRound() : 0;
    m_pDelegate->HandleRoundComplete(m_Side, complete);
}

void CGhostGameController::HandleEvent(CAddLifeVampireEffect* event, bool& /*handled*/)
{
    if (event->m_DamagedSide != m_Side || IsGhostGameOver())
        return;
    // A steal never takes the ghost below 1 life.
    CGameProfile* profile = m_pGame->GetGameProfile();
    const int32_t lives = profile->m_Health;
    if (lives < 2)
        return;
    const int32_t drain = lives > event->m_Amount ? event->m_Amount : lives - 1;
    if (drain > 0)
        profile->AddHealth(-drain);
}

void CGhostGameController::HandleEvent(CGiveLivesEvent* event, bool& /*handled*/)
{
    if (IsGhostGameOver())
        return;
    CGameProfile* profile = m_pGame->GetGameProfile();
    int32_t amount = event->m_Amount;
    const CGameRules* rules = m_pGame->GetGameRules();
    const int32_t limit = rules ? static_cast<int32_t>(rules->GetInfo().HealthLimit) : INT32_MAX;
    if (event->m_bCapped && static_cast<int64_t>(profile->m_Health) + amount > limit)
        amount = limit - profile->m_Health;
    profile->AddHealth(amount);
}
