#include "Game/Objects/StatusEffects/MoveToPathStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"

CMoveToPathStatusEffect::CMoveToPathStatusEffect(unsigned int removeMask, CVec2 distanceRange, unsigned int layer,
                                                 float speed)
    : CStatusEffect(-1), m_Layer(layer), m_RemoveMask(removeMask), m_DistanceRange(distanceRange), m_Speed(speed)
{
    m_bStopsMotion = true;
}

CStatusEffect* CMoveToPathStatusEffect::GetCopy()
{
    auto* copy = new CMoveToPathStatusEffect(0, CVec2(0.0f, 1.0f), 2, 0.0f);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_Position = m_Position;
    copy->m_Target = m_Target;
    copy->m_Direction = m_Direction;
    copy->m_bTargetChosen = m_bTargetChosen;
    copy->m_RemoveMask = m_RemoveMask;
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CMoveToPathStatusEffect::Apply()
{
    if (m_pQuib == nullptr)
        return;
    if (!m_bTargetChosen)
    {
        // The draw needs the tower's sequence: without a tower the quib stays where it is.
        if (GetUserTower() == nullptr)
        {
            m_bFinished = true;
            return;
        }
        m_Position = m_pQuib->GetXY();
        SelectTargetLocation();
        m_pQuib->RemoveStatusEffect(m_RemoveMask);
    }
    m_SavedLayer = m_pQuib->m_DrawLayer;
    m_pQuib->m_DrawLayer = m_Layer;
    m_pQuib->SetXY(m_Position);
}

void CMoveToPathStatusEffect::SelectTargetLocation()
{
    const float draw = GetUserTower()->NextRandom();
    const float fraction = m_DistanceRange.x + (m_DistanceRange.y - m_DistanceRange.x) * draw;
    m_pQuib->SetDistanceOutsidePass(m_pQuib->m_Distance * fraction);
    m_Target = m_pQuib->m_pPath != nullptr ? m_pQuib->m_pPath->Move(m_pQuib->m_Distance).position : m_Position;
    m_Direction = m_Target - m_Position;
    const float length = m_Direction.Length();
    if (length != 0.0f)
        m_Direction = m_Direction / length;
    m_bTargetChosen = true;
}

void CMoveToPathStatusEffect::Process(const SGameTime& time)
{
    if (m_pQuib == nullptr || !m_bTargetChosen)
        return;
    // Taking up the quib's own speed costs the step its move.
    float step = time.fDeltaTime;
    if (m_Speed == 0.0f)
    {
        m_Speed = m_pQuib->GetQuibSpeed();
        step = 0.0f;
    }
    m_Position = m_Position + m_Direction * m_Speed * step;
    m_pQuib->SetXY(m_Position);
    // Reached or passed.
    if (m_Direction.Dot(m_Target - m_Position) <= 0.0f)
    {
        m_Position = m_Target;
        m_pQuib->SetXY(m_Target);
        m_bFinished = true;
    }
}

void CMoveToPathStatusEffect::Remove()
{
    if (m_pQuib == nullptr)
        return;
    if (!m_pQuib->IsPopped())
        m_pQuib->m_DrawLayer = m_SavedLayer;
    m_pQuib->m_bHoldMovement = false;
    m_pQuib->m_bHoldMovementByTask = false;
}
