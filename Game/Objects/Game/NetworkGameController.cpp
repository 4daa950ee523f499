#include "Game/Objects/Game/NetworkGameController.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"

void CNetworkGameController::FixedProcess(const SGameTime& time)
{
    PayIncome(time);
}

void CNetworkGameController::RegisterGlobalObservers(CEventManager* manager)
{
    CObserver<CGameNetworkEvent<eNET_OpponentPlayedAPower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_HostStartingARound>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRoundComplete>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRoundLimitHit>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentDied>>::Subscribe(manager);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_HostStartingARound>* event, bool& /*handled*/)
{
    const auto* payload = dynamic_cast<const SHostStartingARound*>(event->m_pPayload);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleHostStartingARound(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentRoundComplete>* event, bool& /*handled*/)
{
    const auto* payload = dynamic_cast<const SOpponentRoundComplete*>(event->m_pPayload);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleRoundComplete(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentRoundLimitHit>* event, bool& /*handled*/)
{
    const auto* payload = dynamic_cast<const SOpponentRoundLimitHit*>(event->m_pPayload);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleRoundLimitHit(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentDied>* /*event*/, bool& /*handled*/)
{
    if (m_pDelegate != nullptr)
        m_pDelegate->HandleDied(m_Side);
}

bool CNetworkGameController::IsPlayablePower(const SOpponentPlayedAPower& payload)
{
    return payload.powerType < kPowerTypeCount && payload.powerType != kPowerType_Blank &&
           (payload.targetSide == 0 || payload.targetSide == 1);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentPlayedAPower>* event, bool& /*handled*/)
{
    const auto* payload = static_cast<const SOpponentPlayedAPower*>(event->m_pPayload);
    if (payload == nullptr || m_pGame == nullptr)
        return;
    // The peer's numbers index our tables: check them before anything fires.
    if (!IsPlayablePower(*payload))
    {
        LOG_ERROR("Refused the opponent's power %llu at side %d: no such power or side",
                  static_cast<unsigned long long>(payload->powerType), payload->targetSide);
        return;
    }
    CGameSystemPointers* side = m_pGame->GetGameSystemPointers();
    CGameProfile* profile = m_pGame->GetGameProfile();
    if (side == nullptr || side->m_pPowerFactory == nullptr || profile == nullptr)
    {
        LOG_ERROR("The opponent's power %llu has no power factory to fire it",
                  static_cast<unsigned long long>(payload->powerType));
        return;
    }

    // The sender's position is relative to its map area's centre; ours is added back.
    const auto area = m_pGame->GetMapArea();
    const CVec2 position(payload->x + MATHS::lerp(area.first.first, area.first.second, 0.5f),
                         payload->y + MATHS::lerp(area.second.first, area.second.second, 0.5f));
    side->m_pPowerFactory->FirePowerTasks(payload->powerType, position, profile->m_PlayerIndex, payload->targetSide,
                                          payload->seed, false);

    // The opponent's hand is empty again, and the use counts against the power.
    if (CTowerManager* towers = side->m_pTowerManager)
    {
        towers->ClearTowersBeingPlaced();
        towers->ClearSelected();
    }
    const auto tracker = profile->m_PowerTrackers.find(payload->powerType);
    if (tracker != profile->m_PowerTrackers.end())
        tracker->second.Use(true);
}
