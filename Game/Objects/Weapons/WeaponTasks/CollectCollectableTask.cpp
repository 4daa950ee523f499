#include "Game/Objects/Weapons/WeaponTasks/CollectCollectableTask.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/CollectedCollectablesEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CCollectCollectableTask::CCollectCollectableTask(const CCollectCollectableTask& other)
    : CWeaponTask(other), SCollectCollectablesTaskKeys(other), m_Elapsed(other.m_Elapsed),
      m_bFollowsPointer(other.m_bFollowsPointer), m_pTarget(other.m_pTarget), m_Destination(other.m_Destination)
{
    if (other.m_pMovement)
        m_pMovement.reset(other.m_pMovement->Clone());
}

tWeaponTaskPtr CCollectCollectableTask::CloneInto(CWeaponTaskPool* pool) const
{
    // A prototype has no target; a live collector is not cloned while it holds one.
    return CWeaponTaskPool::Make<CCollectCollectableTask>(pool, *this);
}

void CCollectCollectableTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    // The destination.
    m_Destination = ReadDestination();
    SetXY(m_Destination);

    // The target, reserved for this collector.
    m_pTarget = FindTarget();
    if (m_pTarget == nullptr)
    {
        Terminate();
        return;
    }
    m_pTarget->Reserve();
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pEventManager != nullptr)
        CObserver<CWeaponTasksTerminatedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);
}

CCollectableTask* CCollectCollectableTask::FindTarget() const
{
    const CWeaponTaskManager* tasks =
        m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponTaskManager : nullptr;
    if (tasks == nullptr)
        return nullptr;
    std::vector<CWeaponTask*> found;
    tasks->FindTasksInRange(CCollectableTask::kTaskType, GetXY(), m_ModifierStack.CalculateTargetRange(m_Range), found);
    for (CWeaponTask* task : found)
    {
        auto* collectable = dynamic_cast<CCollectableTask*>(task);
        if (collectable == nullptr || collectable->IsTerminated() || !collectable->CanBeCollected())
            continue;
        if (collectable->m_bClickOnly && !m_bFollowsPointer)
            continue;
        return collectable;
    }
    return nullptr;
}

void CCollectCollectableTask::Process(const SGameTime& time)
{
    if (m_bFollowsPointer)
        m_Destination = ReadDestination();

    if (m_pTarget == nullptr || m_pTarget->IsTerminated())
    {
        Terminate();
        return;
    }

    // The target keeps its own movement until the delay has passed.
    m_Elapsed += time.fDeltaTime;
    if (m_Elapsed < m_CollectionDelay)
        return;

    m_pTarget->StopMoving();
    if (MoveTarget(time))
    {
        Collect();
        Terminate();
    }
}

bool CCollectCollectableTask::MoveTarget(const SGameTime& time)
{
    if (m_pTarget == nullptr)
        return false;

    const CVec2 from = m_pTarget->GetXY();
    CVec2 d(m_Destination.x - from.x, m_Destination.y - from.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length != 0.0f)
        d = CVec2(d.x / length, d.y / length);

    const float step = time.fDeltaTime * m_Speed;
    const CVec2 to(from.x + step * d.x, from.y + step * d.y);
    m_pTarget->SetXY(to);

    // Close enough, or gone past it.
    const CVec2 left(m_Destination.x - to.x, m_Destination.y - to.y);
    const float distanceSquared = left.x * left.x + left.y * left.y;
    if (distanceSquared <= kArrivalDistance * kArrivalDistance || d.x * left.x + d.y * left.y < 0.0f)
    {
        m_pTarget->SetXY(m_Destination);
        return true;
    }
    return false;
}

void CCollectCollectableTask::Collect()
{
    if (m_pTarget == nullptr)
        return;

    // Reserved by this collector, it still pays.
    m_pTarget->Collect();

    // The opponent's client collects the same one by id.
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
    if (events != nullptr)
        events->SendEvent(
            std::make_unique<CCollectedCollectablesEvent>(std::vector<uint64_t>{m_pTarget->m_CollectableId}));

    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    if (m_bAnimateOnCollection && tower != nullptr)
        tower->BeginAnimation();

    // Weapon slots, once the rounds have started.
    const CRoundManager* rounds = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pRoundManager : nullptr;
    CBaseTower* user = GetUserTower();
    if (rounds == nullptr || rounds->GetCurrentRound() < 1 || user == nullptr)
        return;
    for (int index : m_EnableSlots)
    {
        if (index >= 0 && static_cast<size_t>(index) < user->m_WeaponSlots.size())
            user->m_WeaponSlots[static_cast<size_t>(index)]->m_bEnabled = true;
    }
}

void CCollectCollectableTask::Terminate()
{
    CWeaponTask::Terminate();
    m_pTarget = nullptr;
}

void CCollectCollectableTask::HandleEvent(CWeaponTasksTerminatedEvent* event, bool& handled)
{
    CWeaponTask::HandleEvent(event, handled);
    if (m_pTarget == nullptr || event->m_pTasks == nullptr)
        return;
    const std::vector<CWeaponTask*>& ended = *event->m_pTasks;
    if (std::find(ended.begin(), ended.end(), m_pTarget) != ended.end())
        m_pTarget = nullptr;
}

CVec2 CCollectCollectableTask::ReadDestination() const
{
    if (m_bFollowsPointer)
    {
        const CInput* input = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pInput : nullptr;
        if (input == nullptr)
            return m_Destination;
        return input->IsTouch(0, TOUCHSTATE_DOWN) ? input->GetPosition(0, TOUCHTYPE_CURRENT)
                                                  : input->GetPosition(0, TOUCHTYPE_HOVER);
    }
    const CWeapon* weapon = GetWeapon();
    const CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    return tower != nullptr ? tower->GetXY() : GetXY();
}
