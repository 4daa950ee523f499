#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"

#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Quibs/QuibHit.h"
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

CApplyDamageTask::SDealt CApplyDamageTask::GetDealt(const CModifierStack& stack) const
{
    return {.canPopAll = stack.CalculateCanPopAllQuibs(false),
            .damage = static_cast<float>(stack.CalculateDamage(static_cast<float>(m_Amount)))};
}

void CApplyDamageTask::Hit(CQuib* target, const CModifierStack& stack, CWeapon* weapon) const
{
    if (target == nullptr)
        return;
    Deal(GetDealt(stack), target, stack, weapon);
}

namespace
{
// The tower a weapon's pops count for, or none.
CBaseTower* TowerOf(const CWeapon* weapon)
{
    return weapon != nullptr ? weapon->GetUserTower() : nullptr;
}
} // namespace

// Inlined into the hits dealt at every quib in range.
[[gnu::always_inline]] inline void CApplyDamageTask::Strike(const SDealt& dealt, CQuib* target, CBaseTower* tower) const
{
    target->TakeHit(dealt.damage, m_DamageType, dealt.canPopAll);
    // The pop counts for this task's tower only.
    if (target->IsPopped() && tower != nullptr)
        tower->IncPopCount(1);
}

void CApplyDamageTask::Deal(const SDealt& dealt, CQuib* target, const CModifierStack& stack, CWeapon* weapon) const
{
    if (target == nullptr)
        return;
    // The reward comes first, so a pop of this hit pays this task's reward.
    target->CalculatePopReward(&stack);
    Strike(dealt, target, TowerOf(weapon));
}

namespace
{
const CWeaponTask* DealtTaskOf(const tWeaponTaskPtr& task)
{
    return task.get();
}
const CWeaponTask* DealtTaskOf(const CWeaponTask* task)
{
    return task;
}
} // namespace

bool CDealtHits::Take(const CWeaponTask& parent, std::span<const tWeaponTaskPtr> children)
{
    return TakeEach(parent, children);
}

bool CDealtHits::Take(const CWeaponTask& parent, std::span<const CWeaponTask* const> children)
{
    return TakeEach(parent, children);
}

template <class TChild> bool CDealtHits::TakeEach(const CWeaponTask& parent, std::span<const TChild> children)
{
    m_Count = 0;
    m_bRewardKnown = false;
    if (children.size() > kMostHits)
        return false;
    for (size_t i = 0; i < children.size(); ++i)
    {
        m_Hits[i] = dynamic_cast<const CApplyDamageTask*>(DealtTaskOf(children[i]));
        if (m_Hits[i] == nullptr)
            return false;
        m_Dealt[i] = m_Hits[i]->GetDealt(parent.m_ModifierStack);
    }
    m_pParent = &parent;
    m_Count = children.size();
    return true;
}

// Inlined into the loops over the quibs in range, where a call per hit cost as much as the hit.
[[gnu::always_inline]] inline void CDealtHits::DealOne(size_t i, CQuib* quib, CBaseTower* tower)
{
    if (quib == nullptr)
        return;
    if (m_bRewardKnown && quib->m_CashPerPopBase == m_RewardBase)
        quib->m_LastPopReward = m_Reward;
    else
    {
        m_RewardBase = quib->m_CashPerPopBase;
        m_Reward = quib->CalculatePopReward(&m_pParent->m_ModifierStack);
        m_bRewardKnown = true;
    }
    m_Hits[i]->Strike(m_Dealt[i], quib, tower);
}

void CDealtHits::Deal(size_t i, CQuib* quib)
{
    DealOne(i, quib, TowerOf(m_pParent->GetWeapon()));
}

void CDealtHits::DealAtEach(std::span<CQuib* const> quibs)
{
    // No hit changes the parent's weapon or its tower.
    CBaseTower* tower = TowerOf(m_pParent->GetWeapon());
    for (CQuib* quib : quibs)
    {
        for (size_t i = 0; i < m_Count; ++i)
            DealOne(i, quib, tower);
    }
}

void CDealtHits::DealEachAtAll(std::span<CQuib* const> quibs)
{
    CBaseTower* tower = TowerOf(m_pParent->GetWeapon());
    for (size_t i = 0; i < m_Count; ++i)
    {
        for (CQuib* quib : quibs)
            DealOne(i, quib, tower);
    }
}
