#include "Game/Objects/Weapons/WeaponTasks/RBELimitedProjectile.h"

#include <algorithm>

#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CRBELimitedProjectile::CRBELimitedProjectile(const CRBELimitedProjectile& other)
    : CProjectile(other), m_MaxRBE(other.m_MaxRBE), m_RBESpent(other.m_RBESpent),
      m_MinRequiredPathTraversal(other.m_MinRequiredPathTraversal), m_CollectableId(other.m_CollectableId),
      m_TargetingFilter(other.m_TargetingFilter)
{
    m_IgnoreStatusEffect = 0;
    m_bOnlyFireTerminateTasksOnZeroPersists = false;
}

tWeaponTaskPtr CRBELimitedProjectile::CloneInto(CWeaponTaskPool* pool) const
{
    tWeaponTaskPtr clone = CWeaponTaskPool::Make<CRBELimitedProjectile>(pool, *this);
    static_cast<CProjectile&>(*clone).m_ProjectileId = GenerateProjID(pool);
    return clone;
}

void CRBELimitedProjectile::FireAt(CQuib* target, CVec2 position, CVec2 direction)
{
    CProjectile::FireAt(target, position, direction);
    const CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr;
    const auto round = profile != nullptr ? static_cast<unsigned int>(profile->m_CurrentRound) : 0u;
    m_CollectableId = CCollectableTask::CalculateUID(GetUserTower(), round, GetWeapon());
}

void CRBELimitedProjectile::OnCollision(CQuib* quib)
{
    if (quib == nullptr)
        return;
    // A spent budget hits nothing more.
    if (m_RBESpent >= m_MaxRBE)
    {
        Terminate();
        return;
    }
    // Quibs early on their path, or that the filter rejects, are passed by untouched.
    if (m_MinRequiredPathTraversal > 0.0f)
    {
        const float length = quib->m_pPath != nullptr ? quib->m_pPath->GetPathLength() : 0.0f;
        if (length <= 0.0f || m_MinRequiredPathTraversal > quib->m_Distance / length)
            return;
    }
    if (!m_TargetingFilter.Filter(quib))
        return;

    // What is left in the quib, and in the budget before this hit.
    const auto cost =
        static_cast<uint32_t>(static_cast<float>(quib->GetTrueRBE()) + quib->m_Health - quib->m_MaxHealth);
    const uint32_t remaining = m_MaxRBE > m_RBESpent ? m_MaxRBE - m_RBESpent : 0u;
    m_RBESpent += cost;

    // The children, told how much of the budget the hit may use.
    for (const tWeaponTaskPtr& prototype : GetCollisionTasks())
    {
        tWeaponTaskPtr clone = CloneSubtask(*prototype);
        auto* damage = dynamic_cast<CApplyDamageTask*>(clone.get());
        if (damage != nullptr && damage->m_bInformDamageFromParentTask)
            damage->m_Amount = std::min(cost, remaining);
        FirePreparedSubtask(std::move(clone), quib, GetXY(), m_Direction);
    }

    if (m_RBESpent >= m_MaxRBE)
    {
        Terminate();
        return;
    }
    if ((m_CollisionType & Collision_Once) != 0 && quib->GetType() >= 4096)
        AddHit(quib->GetId());
    if (m_pMovement)
        m_pMovement->OnCollision(quib);
}

void CRBELimitedProjectile::Terminate()
{
    if (m_bRBETerminateHandled)
        return;
    m_bRBETerminateHandled = true;
    // The terminate children; a collectable pays what was spent.
    if (!m_TasksToProcessOnTerminate.empty())
    {
        tWeaponTaskList children;
        ConstructTasksAtIndices(m_TasksToProcessOnTerminate, children);
        for (const tWeaponTaskPtr& child : children)
        {
            tWeaponTaskPtr clone = CloneSubtask(*child);
            if (auto* collectable = dynamic_cast<CCollectableTask*>(clone.get()))
            {
                collectable->m_MoneyRange = CVec2(static_cast<float>(m_RBESpent), static_cast<float>(m_RBESpent));
                collectable->m_CollectableId = m_CollectableId;
            }
            FirePreparedSubtask(std::move(clone), nullptr, GetXY(), m_Direction);
        }
    }
    CWeaponTask::Terminate();
}

void CRBELimitedProjectile::UpdateGraphicAtKeyFrame()
{
    const uint32_t left = m_MaxRBE >= m_RBESpent ? m_MaxRBE - m_RBESpent : 0u;
    SetCompoundTime(GetGraphicAtKeyFrame(static_cast<int32_t>(left)));
}
