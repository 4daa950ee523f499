#include "Game/Objects/Weapons/WeaponTasks/Movements/TargetMovement.h"

#include <bit>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/AngleLimit.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/AreaOfEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#if defined(__GLIBC__) && defined(__x86_64__)
// glibc's atan2f only wraps this function: it returns its result as it is, setting errno besides
// (and answers otherwise only for two zeros under the SVID error mode, which no program built
// against a glibc since 2.27 can select). Two of these a steering step, past the wrapper.
extern "C" float HomingFiniteAtan2f(float y, float x);
__asm__(".symver HomingFiniteAtan2f, __atan2f_finite@GLIBC_2.15");
#endif

namespace
{
constexpr float kHomingTwoPi = 6.2831855f;

// The filter of a search whose weapon definition is gone.
const CQuibTargetingFilter kHomingNoTerms;

float HomingAtan2(float y, float x)
{
#if defined(__GLIBC__) && defined(__x86_64__)
    return HomingFiniteAtan2f(y, x);
#else
    return std::atan2(y, x);
#endif
}

// Into [−π, π]; exactly π stays, so a quib straight behind is approached turning positively.
float HomingWrapAngle(float angle)
{
    while (angle < -MATHS::kPi)
        angle += kHomingTwoPi;
    while (angle > MATHS::kPi)
        angle -= kHomingTwoPi;
    return angle;
}

float HomingLimitAngle(float value, float minimum, float maximum)
{
    if (value > maximum)
        return maximum;
    return value > minimum ? value : minimum;
}
} // namespace

CTargetMovement::CTargetMovement(const CTargetMovement& other)
    : CWeaponTaskMovement(other), CObserver<CQuibEscapedEvent>(), CObserver<CQuibUpgradedEvent>(), CQuibWatcher(other),
      m_pTarget(other.m_pTarget), m_TargetRange(other.m_TargetRange), m_SeekAngle(other.m_SeekAngle),
      m_TurnSpeed(other.m_TurnSpeed), m_Speed(other.m_Speed), m_Direction(other.m_Direction),
      m_TargetMode(other.m_TargetMode), m_DistanceTravelled(other.m_DistanceTravelled),
      m_CutOffDistance(other.m_CutOffDistance), m_bTerminateOnNoTarget(other.m_bTerminateOnNoTarget),
      m_bSeekNewTarget(other.m_bSeekNewTarget), m_bActivateCutOffFromSpotter(other.m_bActivateCutOffFromSpotter),
      m_SpotterPosition(other.m_SpotterPosition), m_SpotterRangeSquared(other.m_SpotterRangeSquared)
{
}

CWeaponTaskMovement* CTargetMovement::Clone() const
{
    return new CTargetMovement(*this);
}

void CTargetMovement::OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction)
{
    CWeaponTaskMovement::OnWeaponFired(owner, target, position, direction);
    m_pCastOwner = nullptr;
    m_pCastProjectile = nullptr;
    m_pMasksFilter = nullptr;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    m_Direction = length != 0.0f ? CVec2(direction.x / length, direction.y / length) : direction;
    if (m_pOwner == nullptr)
        return;

    // Counting waits until the missile reaches the range of the tower that spotted for it.
    const CBaseTower* tower = m_pOwner->GetUserTower();
    if (m_bActivateCutOffFromSpotter && tower != nullptr && tower->GetSpottingTower() != nullptr)
    {
        const CBaseTower* spotter = tower->GetSpottingTower();
        m_DistanceTravelled = -1.0f;
        m_SpotterPosition = spotter->GetXY();
        const float range = spotter->GetDrawTargetRange();
        m_SpotterRangeSquared = range * range;
    }

    CEventManager* events =
        m_pOwner->m_pGameSystemPointers != nullptr ? m_pOwner->m_pGameSystemPointers->m_pEventManager : nullptr;
    m_bHearsPops = events != nullptr;
    CObserver<CQuibEscapedEvent>::Subscribe(events);
    CObserver<CQuibUpgradedEvent>::Subscribe(events);

    // Only a quib inside the cone is locked.
    Lock(nullptr);
    if (target != nullptr && !m_bSeekNewTarget)
    {
        const CVec2& from = m_pOwner->GetXY();
        const CVec2& to = target->GetXY();
        if (CAngleLimit(m_SeekAngle).Admits(m_Direction, CVec2(to.x - from.x, to.y - from.y)))
            Lock(target);
    }
}

bool CTargetMovement::TargetIsValid(const CQuib* quib) const
{
    return TargetIsValid(quib, GetOwnerProjectile());
}

bool CTargetMovement::TargetIsValid(const CQuib* quib, const CProjectile* owner)
{
    if (quib == nullptr || quib->IsPopped() || quib->IsCaptured() || !quib->IsTargetable() || quib->IsUnderground())
        return false;
    return owner == nullptr || !quib->CheckHit(owner);
}

const CProjectile* CTargetMovement::GetOwnerProjectile() const
{
    // Only a projectile keeps a hit memory; any other owner has hit nothing yet.
    if (m_pOwner == nullptr || m_pOwner->m_TaskType != 0)
        return nullptr;
    if (m_pCastOwner != m_pOwner)
    {
        m_pCastProjectile = dynamic_cast<const CProjectile*>(m_pOwner);
        m_pCastOwner = m_pOwner;
    }
    return m_pCastProjectile;
}

const CAngleLimit& CTargetMovement::GetCone() const
{
    const uint32_t bits = std::bit_cast<uint32_t>(m_SeekAngle);
    if (bits != m_ConeAngleBits)
    {
        m_Cone = CAngleLimit(m_SeekAngle);
        m_ConeAngleBits = bits;
    }
    return m_Cone;
}

const CQuibFilterMasks& CTargetMovement::GetFilterMasks(const CQuibTargetingFilter* filter) const
{
    if (filter != m_pMasksFilter)
    {
        m_FilterMasks = CQuibFilterMasks(filter);
        m_pMasksFilter = filter;
    }
    return m_FilterMasks;
}

bool CTargetMovement::IsHitByOwner(const CQuib* quib) const
{
    const CProjectile* projectile = GetOwnerProjectile();
    return projectile != nullptr && quib->CheckHit(projectile);
}

namespace
{
// A seeker takes a quib it may strike that lies inside its cone; one that cannot hit camo also
// leaves out camo quibs, the term the built quib filter would add.
class CHomingAcceptor final : public IQuibAcceptor
{
public:
    CHomingAcceptor(const CProjectile* owner, bool excludeCamo, const CAngleLimit& cone, const CVec2& heading,
                    const CVec2& origin)
        : m_pOwner(owner), m_bExcludeCamo(excludeCamo), m_bAnyDirection(cone.AdmitsAnyDirection()), m_Cone(cone),
          m_Heading(heading), m_Origin(origin)
    {
    }

    bool Accepts(const CQuib& quib) const override
    {
        if (m_bExcludeCamo && (quib.m_StatusEffects & QSE_Camo) != 0)
            return false;
        if (!CTargetMovement::TargetIsValid(&quib, m_pOwner))
            return false;
        // A cone as wide as a half turn takes every quib; most seekers have one.
        if (m_bAnyDirection)
            return true;
        const CVec2& at = quib.GetXY();
        return m_Cone.Admits(m_Heading, CVec2(at.x - m_Origin.x, at.y - m_Origin.y));
    }

private:
    const CProjectile* m_pOwner;
    bool m_bExcludeCamo;
    bool m_bAnyDirection;
    const CAngleLimit& m_Cone;
    const CVec2& m_Heading;
    const CVec2& m_Origin;
};
} // namespace

CQuib* CTargetMovement::FindTarget() const
{
    return m_pOwner != nullptr ? SearchFrom(*m_pOwner) : nullptr;
}

[[gnu::always_inline]] inline CQuib* CTargetMovement::SearchFrom(const CWeaponTask& owner) const
{
    if (owner.m_pGameSystemPointers == nullptr || owner.m_pGameSystemPointers->m_pQuibManager == nullptr)
        return nullptr;
    CQuibManager& quibs = *owner.m_pGameSystemPointers->m_pQuibManager;
    const CVec2 origin = owner.GetXYInline();
    // A seeker that found nothing last step is most often still where no cell around it holds a
    // target, which settles the search unread; the others search at once.
    if (m_bFoundNoneLastStep && !quibs.MayHoldTargetAround(origin, m_TargetRange))
        return nullptr;

    // The weapon definition's filter, without camo unless the owner can hit it. Every test of a
    // search is free of side effects, so the camo term goes to the acceptor and the definition's
    // filter is used as it is rather than copied each step.
    // The live weapon's definition is read here; only a task whose weapon is gone looks it up.
    const CWeapon* weapon = owner.GetWeapon();
    const CQuibTargetingFilter* found = weapon != nullptr && weapon->m_pWeaponInfo != nullptr
                                            ? &weapon->m_pWeaponInfo->targetingFilter
                                            : CAreaOfEffectTask::FindWeaponQuibFilter(owner);
    const CQuibTargetingFilter* filter = found != nullptr ? found : &kHomingNoTerms;
    // The owner is looked up once for the whole search, not once a candidate.
    const CHomingAcceptor accept(GetOwnerProjectile(), !owner.CanHitCamo(), GetCone(), m_Direction, origin);

    // By the target mode among the quibs in range; among equal values the later quib in the
    // range's list wins.
    CQuib* chosen = quibs.FindPreferredInRange(m_TargetMode, origin, m_TargetRange, GetFilterMasks(filter), accept);
    m_bFoundNoneLastStep = chosen == nullptr;
    return chosen;
}

void CTargetMovement::Process(const SGameTime& time)
{
    if (m_pOwner == nullptr || m_pOwner->IsTerminated())
        return;
    CWeaponTask* owner = m_pOwner;

    if (m_pTarget != nullptr && (m_pTarget->IsPopped() || IsHitByOwner(m_pTarget)))
        m_pTarget = nullptr;

    // A searched quib steers this step only; the next step searches again.
    const CQuib* steerAt = m_pTarget != nullptr ? m_pTarget : SearchFrom(*owner);

    const float dt = time.fDeltaTime;
    if (steerAt == nullptr)
    {
        if (m_bTerminateOnNoTarget)
        {
            owner->Terminate();
            return;
        }
    }
    else
    {
        const float maxTurn = MATHS::DegToRad(m_TurnSpeed * dt);
        const CVec2& from = owner->GetXYInline();
        const CVec2& to = steerAt->GetXY();
        const float desired = HomingAtan2(to.y - from.y, to.x - from.x);
        float current = HomingAtan2(m_Direction.y, m_Direction.x);
        if (current < 0.0f)
            current += kHomingTwoPi;
        const float diff = HomingWrapAngle(desired - current);
        const float turned = HomingWrapAngle(current + HomingLimitAngle(diff, -maxTurn, maxTurn));
        const float length = std::sqrt(m_Direction.x * m_Direction.x + m_Direction.y * m_Direction.y);
        m_Direction = CVec2(std::cos(turned) * length, std::sin(turned) * length);
    }

    const float speed = owner->m_ModifierStack.CalculateProjectileSpeed(m_Speed) * dt;
    const CVec2 step(m_Direction.x * speed, m_Direction.y * speed);

    // Counting starts the step after the missile is first inside the spotter's range.
    const CVec2 before = owner->GetXYInline();
    if (m_DistanceTravelled >= 0.0f)
        m_DistanceTravelled += speed;
    else if (m_bActivateCutOffFromSpotter)
    {
        const float dx = before.x - m_SpotterPosition.x;
        const float dy = before.y - m_SpotterPosition.y;
        if (dx * dx + dy * dy <= m_SpotterRangeSquared)
            m_DistanceTravelled = 0.0f;
    }

    owner->SetXY(CVec2(before.x + step.x, before.y + step.y));
    owner->SetDirection(m_Direction);

    if (m_CutOffDistance > 0.0f && m_DistanceTravelled >= m_CutOffDistance)
    {
        owner->OnCutOffEnd();
        owner->Terminate();
    }
}

void CTargetMovement::OnCollision(CQuib* /*quib*/)
{
    m_pTarget = nullptr;
    if (m_bActivateCutOffFromSpotter)
        m_DistanceTravelled = 0.0f;
}

void CTargetMovement::OnTargetLost()
{
    m_pTarget = nullptr;
    if (m_bActivateCutOffFromSpotter)
        m_DistanceTravelled = 0.0f;
    if (m_bTerminateOnNoTarget && m_pOwner != nullptr)
        m_pOwner->Terminate();
}

void CTargetMovement::Lock(CQuib* quib)
{
    m_pTarget = quib;
    Watch(m_bHearsPops ? quib : nullptr);
}

void CTargetMovement::OnWatchedQuibPopped(const CQuibPoppedEvent& event)
{
    if (m_pTarget != nullptr && event.m_pQuib == m_pTarget)
        Lock(event.m_pFirstChild);
    else
        Watch(nullptr);
}

void CTargetMovement::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && m_pTarget != nullptr && event->m_pQuib == m_pTarget)
        OnTargetLost();
}

void CTargetMovement::HandleEvent(CQuibUpgradedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && m_pTarget != nullptr && event->m_pQuib == m_pTarget)
        Lock(event->m_pNewQuib);
}
