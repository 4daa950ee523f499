#include "Game/Objects/Weapons/WeaponTasks/Movements/MotionCurveMovement.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Utilities/LehmerRandom.h"

CWeaponTaskMovement* CMotionCurveMovement::Clone() const
{
    return new CMotionCurveMovement(*this);
}

void CMotionCurveMovement::OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position,
                                         const CVec2& direction)
{
    CWeaponTaskMovement::OnWeaponFired(owner, target, position, direction);
    if (m_pOwner == nullptr)
        return;
    CWeapon* weapon = m_pOwner->GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;

    // A mirrored tower flies the mirror image.
    if (tower != nullptr && tower->m_bHandSwitched)
        SwitchHand();

    m_Origin = position;
    m_pOwner->SetXY(position);

    // The curves are turned to the aim and sized by it.
    float angle = std::atan2(direction.y, direction.x);
    if (angle < 0.0f)
        angle += 2.0f * MATHS::kPi;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    for (CCubicBezier& curve : m_Curves)
    {
        if (m_bRotateCurves)
            curve.Rotate(angle + m_AngleOffset);
        if (m_bScaleCurvesByDirection)
            curve.Scale(length);
        // A table sampled before the turn would fly the untransformed curve.
        curve.samplesDirty = true;
    }

    // The start delay, from the tower's own sequence so both copies of the side agree. A
    // weapon without a tower has no sequence to draw from and starts at once.
    if (tower != nullptr)
    {
        tower->m_RandomSeed = LehmerRandom::Next(tower->m_RandomSeed);
        m_StartDelay = static_cast<float>(tower->m_RandomSeed) * 4.656612873077393e-10f * m_RandomDelay;
    }
}

void CMotionCurveMovement::Process(const SGameTime& time)
{
    if (m_pOwner == nullptr || m_pOwner->IsTerminated())
        return;
    const float dt = time.fDeltaTime;

    // Waiting at the origin.
    if (m_StartDelay > m_DelayElapsed)
    {
        m_DelayElapsed += dt;
        return;
    }

    m_DistanceOnCurve += m_Speed * dt;

    // On a curve.
    if (m_CurveIndex < m_Curves.size())
    {
        CCubicBezier& curve = m_Curves[m_CurveIndex];
        const float length = curve.GetLength();
        const float t = m_DistanceOnCurve / length;
        if (t < 1.0f)
        {
            const CVec2 p = curve.GetValue(t);
            m_pOwner->SetXY(CVec2(m_Origin.x + p.x, m_Origin.y + p.y));
            const CVec2 q = curve.GetValue((m_DistanceOnCurve + m_Speed * dt) / length);
            const CVec2 ahead(q.x - p.x, q.y - p.y);
            const float aheadLength = std::sqrt(ahead.x * ahead.x + ahead.y * ahead.y);
            m_pOwner->SetDirection(aheadLength != 0.0f ? CVec2(ahead.x / aheadLength, ahead.y / aheadLength) : CVec2());
            return;
        }
        // The curve's end: the owner rests this step and the overshoot is dropped.
        m_DistanceOnCurve = 0.0f;
        ++m_CurveIndex;
        return;
    }

    // Every curve flown: another pass, or the end.
    ++m_LoopsDone;
    const auto loops = static_cast<uint32_t>(m_pOwner->m_ModifierStack.CalculateMotionCurveLoops(1.0f));
    if (m_LoopsDone < loops)
    {
        if (m_pOwner->m_TaskType == 0)
        {
            if (auto* projectile = dynamic_cast<CProjectile*>(m_pOwner))
                projectile->m_ProjectileId = CProjectile::GenerateProjID(projectile->m_pGameSystemPointers);
        }
        m_DistanceOnCurve = 0.0f;
        m_CurveIndex = 0;
        return;
    }
    CWeaponTask* owner = m_pOwner;
    owner->OnCutOffEnd();
    if (m_bTerminateAtEndOfCurve)
        owner->Terminate();
}

void CMotionCurveMovement::SwitchHand()
{
    for (CCubicBezier& curve : m_Curves)
        curve.MirrorX();
    m_AngleOffset = -m_AngleOffset;
}
