#include "Game/Objects/StatusEffects/HoldQuibStatusEffect.h"

#include "Game/Objects/Quibs/Quib.h"

CHoldQuibStatusEffect::CHoldQuibStatusEffect(uint64_t type, float duration, int depth)
    : CStatusEffect(depth), m_Type(type)
{
    m_Duration = duration;
}

CStatusEffect* CHoldQuibStatusEffect::GetCopy()
{
    auto* copy = new CHoldQuibStatusEffect(m_Type, m_Duration, m_Depth);
    CopyTo(copy);
    return copy;
}

void CHoldQuibStatusEffect::CopyTo(CHoldQuibStatusEffect* other) const
{
    if (other == nullptr)
        return;
    other->m_Depth = m_Depth;
    other->m_RemainingDepth = m_RemainingDepth;
}

void CHoldQuibStatusEffect::Apply()
{
    if (m_pQuib == nullptr)
        return;
    m_pQuib->SetTargetable(false);
    m_pQuib->m_bHoldMovement = true;
}

void CHoldQuibStatusEffect::Remove()
{
    if (m_pQuib == nullptr)
        return;
    m_pQuib->SetTargetable(true);
    m_pQuib->m_bHoldMovement = false;
}
