#include "Game/Objects/Weapons/WeaponTasks/FireOverTimeTask.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
constexpr uint32_t kFireOverTimeManualActive = 64;
constexpr uint32_t kFireOverTimeManualPassive = 128;
} // namespace

CFireOverTimeTask::CFireOverTimeTask(const CFireOverTimeTask& other)
    : CWeaponTask(other), m_Duration(other.m_Duration), m_Tick(other.m_Tick), m_TickTimer(other.m_TickTimer),
      m_ElapsedTime(other.m_ElapsedTime), m_FirePoint(other.m_FirePoint), m_pTarget(other.m_pTarget),
      m_TargetMode(other.m_TargetMode), m_Range(other.m_Range)
{
    SetXY(other.GetXY());
}

tWeaponTaskPtr CFireOverTimeTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CFireOverTimeTask>(pool, *this);
}

void CFireOverTimeTask::FireAt(CQuib* target, CVec2 position, CVec2 /*direction*/)
{
    // The task itself stays where it is.
    m_pTarget = target;
    m_FirePoint = position;
    const CWeapon* weapon = GetWeapon();
    if (weapon != nullptr)
    {
        const CBaseTower* tower = weapon->GetUserTower();
        m_Range = tower != nullptr ? tower->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange)
                                   : weapon->m_TargetRange;
        m_TargetMode = weapon->m_SelfTargetMode;
    }
    FireTick();
    m_TickTimer = 0.0f;
}

void CFireOverTimeTask::FireTick()
{
    if (GetSideTaskManager() != nullptr)
        FireSubTasks(m_pTarget, m_FirePoint, CVec2());
}

void CFireOverTimeTask::Process(const SGameTime& time)
{
    // A long step fires several ticks in a row. A tick of 0 or less never gets here from a
    // definition; a task given one some other way fires no ticks rather than looping for ever.
    CQuibManager* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibManager : nullptr;
    while (m_Tick > 0.0f && m_TickTimer >= m_Tick)
    {
        if (m_TargetMode != kFireOverTimeManualActive && m_TargetMode != kFireOverTimeManualPassive)
            m_pTarget = quibs != nullptr ? quibs->GetClosestQuib(m_FirePoint, m_Range) : nullptr;
        FireTick();
        m_TickTimer -= m_Tick;
    }
    if (m_ElapsedTime >= m_Duration)
        Terminate();
    // The timers grow after the checks, in the ending step too.
    m_TickTimer += time.fDeltaTime;
    m_ElapsedTime += time.fDeltaTime;
}
