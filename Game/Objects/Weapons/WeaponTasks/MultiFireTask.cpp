#include "Game/Objects/Weapons/WeaponTasks/MultiFireTask.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/Angles.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
constexpr float kMultiFireTwoPi = 6.2831855f;
} // namespace

CMultiFireTask::CMultiFireTask(const CMultiFireTask& other)
    : CWeaponTask(other), m_InitialOffset(other.m_InitialOffset), m_AngleIncrement(other.m_AngleIncrement),
      m_FireCount(other.m_FireCount), m_ShotDelay(other.m_ShotDelay), m_bAimAtTarget(other.m_bAimAtTarget),
      m_bAcquireTarget(other.m_bAcquireTarget), m_bMarkIDForProjectiles(other.m_bMarkIDForProjectiles),
      m_ProjectileId(other.m_ProjectileId), m_ShotTimer(other.m_ShotTimer), m_pTarget(other.m_pTarget),
      m_FireDirection(other.m_FireDirection), m_Offsets(other.m_Offsets), m_OffsetAngles(other.m_OffsetAngles),
      m_bAimOffsetsAtTarget(other.m_bAimOffsetsAtTarget), m_AcquiredTargets(other.m_AcquiredTargets)
{
    SetXY(other.GetXY());
    if (other.m_pMovement)
        m_pMovement.reset(other.m_pMovement->Clone());
}

tWeaponTaskPtr CMultiFireTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CMultiFireTask>(pool, *this);
}

float CMultiFireTask::AngleTowards(CVec2 from, CVec2 to)
{
    CVec2 v(to.x - from.x, to.y - from.y);
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0.0f)
        return 0.0f;
    v = CVec2(v.x / length, v.y / length);
    float radians = std::atan2(v.y, v.x);
    if (radians < 0.0f)
        radians += kMultiFireTwoPi;
    return MATHS::RadToDeg(radians);
}

void CMultiFireTask::FireAt(CQuib* target, CVec2 position, CVec2 direction)
{
    SetXY(position);
    m_pTarget = target;
    m_FireDirection = direction;

    // More shots from the stack share the same fan: the increment is spread over them.
    const uint32_t count = m_ModifierStack.CalculateFireCount(m_FireCount);
    if (count != m_FireCount)
    {
        if (count >= 2)
            m_AngleIncrement = static_cast<float>(m_FireCount) * m_AngleIncrement / static_cast<float>(count - 1);
        m_FireCount = count;
    }

    if (m_pMovement)
        m_pMovement->OnWeaponFired(this, target, position, direction);

    m_SubTasks.clear();
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pWeaponFactory != nullptr)
        m_pGameSystemPointers->m_pWeaponFactory->ConstructSubTasks(this, m_SubTasks, nullptr);

    // The target remembers the shared id, so the volley's projectiles pass through it.
    if (m_bMarkIDForProjectiles)
    {
        m_ProjectileId = CProjectile::GenerateProjID(m_pGameSystemPointers);
        if (target != nullptr && target->GetType() <= CQuib::kLargestSmallType)
            target->RecordProjectileHit(m_ProjectileId);
    }

    if (m_pTarget != nullptr && m_pTarget->IsPopped())
        m_pTarget = nullptr;

    FireShots(m_pTarget, position, direction, m_ShotDelay > 0.0f ? 1 : m_FireCount);
}

void CMultiFireTask::FireShots(CQuib* target, CVec2 position, CVec2 direction, uint32_t shots)
{
    // Each call adds the aim once more, delayed shots included.
    float aim = 0.0f;
    if (m_bAimAtTarget)
    {
        aim = std::atan2(direction.y, direction.x);
        if (aim < 0.0f)
            aim += kMultiFireTwoPi;
    }
    m_InitialOffset += MATHS::RadToDeg(aim);

    const bool airshipTarget =
        m_bMarkIDForProjectiles && m_pTarget != nullptr && m_pTarget->GetType() > CQuib::kLargestSmallType;
    CWeaponTaskManager* manager =
        m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponTaskManager : nullptr;

    CQuib* shotTarget = target;
    for (uint32_t i = 0; i < shots && m_FireCount != 0; ++i)
    {
        // The shot point: an offset turns with the aim, (r, 0) a quarter turn from it.
        CVec2 point = position;
        if (!m_Offsets.empty())
        {
            const size_t k = i % m_Offsets.size();
            const float theta = aim + MATHS::kPi / 2.0f + m_OffsetAngles[k];
            const CVec2& offset = m_Offsets[k];
            const float r = std::sqrt(offset.x * offset.x + offset.y * offset.y);
            point = CVec2(position.x + r * std::cos(theta), position.y + r * std::sin(theta));
            if (m_bAimOffsetsAtTarget && shotTarget != nullptr)
                m_InitialOffset = AngleTowards(point, shotTarget->GetXY());
        }

        // A failed search ends the volley.
        if (m_bAcquireTarget)
        {
            CQuib* found = FindTarget();
            if (found == nullptr)
            {
                m_FireCount = 0;
                return;
            }
            m_AcquiredTargets.push_back(found->GetId());
            shotTarget = found;
            m_InitialOffset = AngleTowards(GetXY(), found->GetXY());
        }

        for (const tWeaponTaskPtr& subTask : m_SubTasks)
        {
            if (manager == nullptr)
                break;
            tWeaponTaskPtr copy = CloneSubtask(*subTask);
            if (m_bMarkIDForProjectiles && copy->m_TaskType == 0)
            {
                if (auto* projectile = dynamic_cast<CProjectile*>(copy.get()))
                {
                    projectile->m_ProjectileId = m_ProjectileId;
                    if (airshipTarget)
                        projectile->AddHit(m_pTarget->GetId());
                }
            }
            FirePreparedSubtask(std::move(copy), shotTarget, point, GetVector2FromAngle(m_InitialOffset, 1.0f));
            m_InitialOffset += m_AngleIncrement;
        }

        --m_FireCount;
    }
}

CQuib* CMultiFireTask::FindTarget() const
{
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    CWeapon* weapon = GetWeapon();
    if (pointers == nullptr || pointers->m_pQuibManager == nullptr || weapon == nullptr)
        return nullptr;

    // The weapon definition's terms; the task's own camo ability is not added here.
    CQuibTargetingFilter filter;
    if (weapon->m_pWeaponInfo != nullptr)
        filter = weapon->m_pWeaponInfo->targetingFilter;
    for (uint32_t id : m_AcquiredTargets)
        filter.AddFilterTerm(CTargetingFilter::eList_PreCheck,
                             {.attribute = CQuibTargetingFilter::eAttribute_Id, .mask = id, .mode = 1});

    const CBaseTower* tower = weapon->GetUserTower();
    const float radius =
        tower != nullptr ? tower->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange) : weapon->m_TargetRange;

    CQuibManager& quibs = *pointers->m_pQuibManager;
    const CQuibTargetingFilter* own = quibs.m_pCurrentFilter;
    quibs.m_pCurrentFilter = &filter;
    CQuib* found = quibs.GetClosestQuib(GetXY(), radius);
    quibs.m_pCurrentFilter = own;
    return found;
}

void CMultiFireTask::Process(const SGameTime& time)
{
    if (m_pTarget != nullptr && m_pTarget->IsPopped())
        m_pTarget = nullptr;
    if (m_FireCount == 0)
    {
        Terminate();
        return;
    }
    if (m_pMovement)
        m_pMovement->Process(time);
    // At most one shot a step; the remainder carries over.
    if (m_ShotDelay > 0.0f)
    {
        m_ShotTimer += time.fDeltaTime;
        if (m_ShotTimer >= m_ShotDelay)
        {
            FireShots(m_pTarget, GetXY(), m_FireDirection, 1);
            m_ShotTimer -= m_ShotDelay;
        }
    }
}
