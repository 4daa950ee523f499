#include "Game/Objects/StatusEffects/FoamStatusEffect.h"

#include "Game/Objects/Quibs/Quib.h"

CFoamStatusEffect::CFoamStatusEffect() : CStatusEffect(-1) {}

CStatusEffect* CFoamStatusEffect::GetCopy()
{
    auto* copy = new CFoamStatusEffect();
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    return copy;
}

void CFoamStatusEffect::Apply()
{
    if (m_pQuib == nullptr)
        return;
    m_pQuib->RemoveStatusEffect(QSE_Camo);
    m_pQuib->RemoveStatusEffect(QSE_Regen);
}
