#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"

#include <bit>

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
[[gnu::always_inline]] inline void CApplyDamageTask::Strike(const SDealt& dealt, uint32_t damageTypes, CQuib* target,
                                                            CBaseTower* tower)
{
    // The stack's damage is a whole number, so the hit need not test it is finite.
    target->TakeFiniteHit(dealt.damage, damageTypes, dealt.canPopAll);
    // The pop counts for this task's tower only.
    if (target->IsPopped() && tower != nullptr)
        tower->IncPopCount(1);
}

[[gnu::always_inline]] inline void CApplyDamageTask::Strike(const SDealt& dealt, CQuib* target, CBaseTower* tower) const
{
    Strike(dealt, m_DamageType, target, tower);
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
    m_Reward.known = false;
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
// The reward reckoned last comes in a local of the loop's, so the loop keeps it in registers.
template <bool kKnown>
[[gnu::always_inline]] inline void CDealtHits::DealOne(const CApplyDamageTask::SDealt& dealt, uint32_t damageTypes,
                                                       CQuib* quib, CBaseTower* tower, SReward& reward) const
{
    if (quib == nullptr)
        return;
    // Most quibs of a list share the base reckoned last: their reward is stored in the loop's own
    // path, and the reckoning of another kept out of it.
    if ((kKnown || reward.known) && quib->m_CashPerPopBase == reward.base) [[likely]]
        quib->m_LastPopReward = std::bit_cast<float>(reward.valueBits);
    else
    {
        reward.base = quib->m_CashPerPopBase;
        reward.valueBits = std::bit_cast<uint32_t>(quib->CalculatePopReward(&m_pParent->m_ModifierStack));
        reward.known = true;
    }
    CApplyDamageTask::Strike(dealt, damageTypes, quib, tower);
}

[[gnu::always_inline]] inline void CDealtHits::DealHitAtAll(const CApplyDamageTask& hit,
                                                            const CApplyDamageTask::SDealt& dealt,
                                                            std::span<CQuib* const> quibs, CBaseTower* tower,
                                                            SReward& reward) const
{
    // Once reckoned, a reward stays known: the quibs after the first one dealt at are walked
    // without asking. The hit's terms are held in locals: the compiler cannot tell a write into a
    // quib from one into the task, so it would read them again for every quib.
    const CApplyDamageTask::SDealt terms = dealt;
    const uint32_t damageTypes = hit.m_DamageType;
    CQuib* const* at = quibs.data();
    CQuib* const* const end = at + quibs.size();
    for (; at != end && !reward.known; ++at)
        DealOne(terms, damageTypes, *at, tower, reward);
    // Unrolled: the loop's own count and test were a tenth of a hit.
    // clang-format off
    _Pragma("GCC unroll 4")
    for (; at != end; ++at)
        DealOne<true>(terms, damageTypes, *at, tower, reward);
    // clang-format on
}

void CDealtHits::Deal(size_t i, CQuib* quib)
{
    DealOne(m_Dealt[i], m_Hits[i]->m_DamageType, quib, TowerOf(m_pParent->GetWeapon()), m_Reward);
}

void CDealtHits::DealAtEach(std::span<CQuib* const> quibs)
{
    // No hit changes the parent's weapon or its tower.
    CBaseTower* tower = TowerOf(m_pParent->GetWeapon());
    SReward reward = m_Reward;
    // Most parents deal one hit: its task and damage stay in registers over the quibs.
    if (m_Count == 1)
    {
        const CApplyDamageTask::SDealt dealt = m_Dealt[0];
        DealHitAtAll(*m_Hits[0], dealt, quibs, tower, reward);
    }
    else
    {
        for (CQuib* quib : quibs)
        {
            for (size_t i = 0; i < m_Count; ++i)
                DealOne(m_Dealt[i], m_Hits[i]->m_DamageType, quib, tower, reward);
        }
    }
    m_Reward = reward;
}

void CDealtHits::DealEachAtAll(std::span<CQuib* const> quibs)
{
    CBaseTower* tower = TowerOf(m_pParent->GetWeapon());
    SReward reward = m_Reward;
    for (size_t i = 0; i < m_Count; ++i)
    {
        const CApplyDamageTask::SDealt dealt = m_Dealt[i];
        DealHitAtAll(*m_Hits[i], dealt, quibs, tower, reward);
    }
    m_Reward = reward;
}
