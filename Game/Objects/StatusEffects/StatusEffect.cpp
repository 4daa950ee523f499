#include "Game/Objects/StatusEffects/StatusEffect.h"

CStatusEffect::CStatusEffect(int depth, const CQuibTargetingFilter& filter)
    : m_QuibFilter(filter), m_Depth(depth), m_RemainingDepth(depth)
{
}

CStatusEffect::~CStatusEffect() = default;

float CStatusEffect::CalculateQuibSpeed(float speed)
{
    return speed;
}

void CStatusEffect::IncreasePopCount(int /*count*/) {}

void CStatusEffect::SetUserTower(CBaseTower* tower)
{
    m_pUserTower = tower;
}
