#pragma once

#include <string>

#include "Game/Objects/Profile/PlayerProfileV1.h"

class CTowerFactory;

// Names tower types in the profile file through the tower factory's name table.
class CProfileTowerNames : public IProfileTowerNames
{
public:
    explicit CProfileTowerNames(CTowerFactory* towers) : m_pTowers(towers) {}

    std::string FlagToString(unsigned long long towerType) const override;
    unsigned long long StringToFlag(const std::string& name) const override;

private:
    CTowerFactory* m_pTowers;
};
