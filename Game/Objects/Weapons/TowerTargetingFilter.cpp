#include "Game/Objects/Weapons/TowerTargetingFilter.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/ModifierStack.h"

uint64_t CTowerTargetingFilter::GetFlags(const CBaseTower* tower, uint32_t attribute) const
{
    if (tower == nullptr)
        return 0;
    switch (attribute)
    {
    case eAttribute_Type:
        return tower->m_TowerType;
    case eAttribute_UpgradeLevels:
        // Levels beyond 4 have no combination bit.
        if (tower->m_UpgradeLevels[0] > 4 || tower->m_UpgradeLevels[1] > 4)
            return 0;
        return CreateUpgradeLevelMask(static_cast<unsigned char>(tower->m_UpgradeLevels[0]),
                                      static_cast<unsigned char>(tower->m_UpgradeLevels[1]));
    default:
        return 0;
    }
}
