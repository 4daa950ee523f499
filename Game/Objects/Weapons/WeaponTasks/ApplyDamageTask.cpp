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
    Hit(target, m_ModifierStack, GetWeapon());
    Terminate();
}

void CApplyDamageTask::FireInPlace(const CWeaponTask& parent, CQuib* target, CVec2 /*position*/,
                                   CVec2 /*direction*/) const
{
    // A prepared copy would carry the parent's stack and weapon.
    Hit(target, parent.m_ModifierStack, parent.GetWeapon());
}

void CApplyDamageTask::Hit(CQuib* target, const CModifierStack& stack, CWeapon* weapon) const
{
    if (target == nullptr)
        return;
    // The reward comes first, so a pop of this hit pays this task's reward.
    const bool canPopAll = stack.CalculateCanPopAllQuibs(false);
    target->CalculatePopReward(&stack);
    const float damage = static_cast<float>(stack.CalculateDamage(static_cast<float>(m_Amount)));
    target->ApplyDamage(damage, m_DamageType, canPopAll);
    // The pop counts for this task's tower only.
    if (target->m_bPopped && weapon != nullptr && weapon->GetUserTower() != nullptr)
        weapon->GetUserTower()->IncPopCount(1);
}
