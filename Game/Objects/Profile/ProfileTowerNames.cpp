#include "Game/Objects/Profile/ProfileTowerNames.h"

#include "Game/Factories/TowerFactory.h"

std::string CProfileTowerNames::FlagToString(unsigned long long towerType) const
{
    if (m_pTowers == nullptr || towerType == 0)
        return "INVALID";
    return m_pTowers->FlagToString(CTowerFactory::eCategory_TowerType, towerType);
}

unsigned long long CProfileTowerNames::StringToFlag(const std::string& name) const
{
    if (m_pTowers == nullptr)
        return 0;
    return m_pTowers->StringToFlag(CTowerFactory::eCategory_TowerType, name);
}
