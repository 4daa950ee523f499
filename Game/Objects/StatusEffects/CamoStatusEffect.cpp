#include "Game/Objects/StatusEffects/CamoStatusEffect.h"

#include "Game/Objects/Quibs/Quib.h"

CCamoStatusEffect::CCamoStatusEffect() : CStatusEffect(-1) {}

CStatusEffect* CCamoStatusEffect::GetCopy()
{
    auto* copy = new CCamoStatusEffect();
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_Depth;
    return copy;
}

void CCamoStatusEffect::Apply()
{
    if (m_pQuib != nullptr)
        m_pQuib->ChangeGraphicBase(m_pQuib->GetGraphicBase() | 1u);
}

void CCamoStatusEffect::Remove()
{
    if (m_pQuib != nullptr)
        m_pQuib->ChangeGraphicBase(m_pQuib->GetGraphicBase() & ~1u);
}
