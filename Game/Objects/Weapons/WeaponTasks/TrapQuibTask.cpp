#include "Game/Objects/Weapons/WeaponTasks/TrapQuibTask.h"

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"

tWeaponTaskPtr CTrapQuibTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CTrapQuibTask>(pool, *this);
}

void CTrapQuibTask::FireAt(CQuib* target, CVec2 /*position*/, CVec2 /*direction*/)
{
    CBaseTower* tower = GetUserTower();
    if (target != nullptr && tower != nullptr && m_bRemovesQuib)
    {
        // The tower counts the whole quib, whatever later code pops of it.
        const uint32_t rbe = target->GetRBE();
        tower->IncPopCount(rbe);
        // Held: it neither moves nor is hit by projectiles from now on.
        target->m_bHoldMovementByTask = true;
        // Forced, so no immunity keeps it.
        target->ApplyDamage(static_cast<float>(rbe) * kDamagePerRBE, kDamageType, true);
    }
    Terminate();
}
