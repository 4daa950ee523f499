#include "Game/Objects/StatusEffects/StatusEffect.h"

#include "Game/Objects/Towers/BaseTower.h"

CStatusEffect::CStatusEffect(int depth, const CQuibTargetingFilter& filter)
    : m_QuibFilter(filter), m_Depth(depth), m_RemainingDepth(depth)
{
}

CStatusEffect::CStatusEffect(int depth) : m_Depth(depth), m_RemainingDepth(depth) {}

CStatusEffect::~CStatusEffect()
{
    SetUserTower(nullptr);
}

void CStatusEffect::IncreasePopCount(int count)
{
    // A negative count would wrap the tower's unsigned tally.
    if (m_pUserTower != nullptr && count > 0)
        m_pUserTower->IncPopCount(static_cast<unsigned int>(count));
}

void CStatusEffect::SetUserTower(CBaseTower* tower)
{
    // The tower stays alive while effects refer to it.
    if (m_pUserTower != nullptr)
        m_pUserTower->DecRef();
    m_pUserTower = tower;
    if (m_pUserTower != nullptr)
        m_pUserTower->AddRef();
}
