#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"

#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CApplyDamageTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CApplyDamageTask>(pool, *this);
}

void CApplyDamageTask::FireAt(CQuib* target, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (target != nullptr)
    {
        // The reward comes first, so a pop of this hit pays this task's reward.
        const bool canPopAll = m_ModifierStack.CalculateCanPopAllQuibs(false);
        target->CalculatePopReward(&m_ModifierStack);
        const float damage = static_cast<float>(m_ModifierStack.CalculateDamage(static_cast<float>(m_Amount)));
        target->ApplyDamage(damage, m_DamageType, canPopAll);
        // The pop counts for this task's tower only.
        CWeapon* weapon = GetWeapon();
        if (target->m_bPopped && weapon != nullptr && weapon->GetUserTower() != nullptr)
            weapon->GetUserTower()->IncPopCount(1);
    }
    Terminate();
}
