#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

uint64_t CCollectableTask::CalculateUID(const CBaseTower* tower, unsigned int round, CWeapon* weapon)
{
    const uint64_t towerId = tower != nullptr ? tower->m_Id : 0;
    uint32_t counter = 0;
    if (weapon != nullptr)
        counter = weapon->m_CollectableCounter++;
    return (towerId << 32) | static_cast<uint32_t>((round << 16) | (counter & 0xFFFFu));
}

tWeaponTaskPtr CCollectableTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CCollectableTask>(pool, *this);
}

void CCollectableTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 /*direction*/)
{
    SetXY(position);
    Terminate();
}

void CCollectableTask::SetTexture(const SSpriteInfo* sprite)
{
    m_pSpriteInfo = sprite;
    m_pCompoundDefinition = nullptr;
}

void CCollectableTask::SetTexture(SCompoundSprite* compound)
{
    m_pCompoundDefinition = compound;
    m_pSpriteInfo = nullptr;
}
