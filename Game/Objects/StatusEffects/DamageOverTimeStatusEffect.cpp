#include "Game/Objects/StatusEffects/DamageOverTimeStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"

void CDamageOverTimeStatusEffect::Process(const SGameTime& time)
{
    if (m_pQuib == nullptr)
        return;
    CBaseTower* tower = GetUserTower();

    // Out of the tower's reach the burn ends; this step's tick still happens.
    if (tower != nullptr && m_Range >= 0.0f)
    {
        const float limit = m_bUseTowerRangeModifier ? tower->m_ModifierStack.CalculateTargetRange(m_Range) : m_Range;
        // The quib's place without its virtual call: thousands of quibs burn at once.
        const CVec2 offset = m_pQuib->GetXYInline() - tower->GetXY();
        if (offset.x * offset.x + offset.y * offset.y > limit * limit)
            m_bFinished = true;
    }

    // At most one tick per step; a larger remainder is paid in later steps.
    if (m_TickInterval < 0.0f)
        return;
    m_Elapsed += time.fDeltaTime;
    if (m_Elapsed < m_TickInterval)
        return;
    m_Elapsed -= m_TickInterval;
    m_pQuib->ApplyDamage(1.0f, 0, false);
    if (m_pQuib->IsPopped() && tower != nullptr)
        tower->IncPopCount(1);
}
