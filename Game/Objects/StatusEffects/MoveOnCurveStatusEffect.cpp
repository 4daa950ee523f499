#include "Game/Objects/StatusEffects/MoveOnCurveStatusEffect.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"

CMoveOnCurveStatusEffect::CMoveOnCurveStatusEffect(float duration, float pathOffset)
    : CStatusEffect(-1), m_PathOffset(pathOffset)
{
    m_Duration = duration;
    m_TimeLeft = duration;
}

CStatusEffect* CMoveOnCurveStatusEffect::GetCopy()
{
    auto* copy = new CMoveOnCurveStatusEffect(m_Duration, 0.0f);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_TimeLeft = m_TimeLeft;
    copy->m_Elapsed = m_Elapsed;
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CMoveOnCurveStatusEffect::Apply()
{
    if (m_pQuib == nullptr)
        return;
    // The curve, from beside the tower to the landing point on the path.
    if (CBaseTower* tower = GetUserTower())
    {
        const float distance = m_pQuib->m_Distance + m_PathOffset;
        m_pQuib->RemoveStatusEffect(QSE_QuibChipperSuck);
        const CVec2 end = m_pQuib->m_pPath != nullptr ? m_pQuib->m_pPath->Move(distance).position : m_pQuib->GetXY();
        m_pQuib->SetDistanceOutsidePass(distance);

        const float b = 60.0f + (100.0f - 60.0f) * tower->NextRandom();
        const float a = -40.0f + (40.0f - -40.0f) * tower->NextRandom();

        const float facing = tower->GetAngle();
        const float angle1 = MATHS::DegToRad(facing + 180.0f - 90.0f + a);
        const float angle2 = MATHS::DegToRad(facing + 180.0f - 90.0f);

        const CVec2 start = tower->GetXY() + CVec2(std::cos(angle2), std::sin(angle2)) * std::sqrt(900.0f);
        const CVec2 control = tower->GetXY() + CVec2(std::cos(angle1), std::sin(angle1)) * std::sqrt(b * b + 25.0f);
        m_Curve = CCubicBezier(start, control, end, end);
        m_pQuib->SetXY(m_Curve.GetValue(m_Elapsed / kFlightTime));
    }
    // Without a tower there is no curve to plan: the quib is held in place.
    m_pQuib->m_bHoldMovement = true;
    m_SavedLayer = m_pQuib->m_DrawLayer;
    m_pQuib->m_DrawLayer = 4;
}

void CMoveOnCurveStatusEffect::Process(const SGameTime& time)
{
    m_TimeLeft -= time.fDeltaTime;
    m_Elapsed += time.fDeltaTime;
    if (m_TimeLeft < 0.0f)
        m_bFinished = true;
    if (m_pQuib != nullptr && GetUserTower() != nullptr)
        m_pQuib->SetXY(m_Curve.GetValue(m_Elapsed / kFlightTime));
}

void CMoveOnCurveStatusEffect::Remove()
{
    // Only a finished flight gives the quib back.
    if (m_pQuib == nullptr || m_pQuib->IsPopped() || !m_bFinished)
        return;
    m_pQuib->RemoveStatusEffect(QSE_QuibChipperSuck);
    m_pQuib->m_DrawLayer = m_SavedLayer;
    m_pQuib->m_bHoldMovement = false;
    m_pQuib->m_bHoldMovementByTask = false;
}
