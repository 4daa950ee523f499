#include "Game/Objects/Weapons/WeaponTasks/RemoveStatusEffectTask.h"

#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CRemoveStatusEffectTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CRemoveStatusEffectTask>(pool, *this);
}

void CRemoveStatusEffectTask::FireAt(CQuib* target, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (target != nullptr)
        target->RemoveStatusEffect(m_Status);
    Terminate();
}
