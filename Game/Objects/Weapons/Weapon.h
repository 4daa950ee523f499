#pragma once

#include <cstdint>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBaseTower;
class CGameSystemPointers;
struct SWeaponInfo;

// One weapon of a tower: what it is, where it sits and whose it is.
class CWeapon
{
public:
    CWeapon() = default;
    virtual ~CWeapon() = default;

    // Makes tower the weapon's user; subscribe asks it to listen on its pointer bag's events.
    void SetUserTower(CBaseTower* tower, bool subscribe)
    {
        m_pUserTower = tower;
        m_bSubscribed = subscribe;
    }
    CBaseTower* GetUserTower() const { return m_pUserTower; }
    bool IsSubscribed() const { return m_bSubscribed; }

    uint32_t m_Type = 0;
    SWeaponInfo* m_pWeaponInfo = nullptr;                 // the definition it was built from
    CGameSystemPointers* m_pGameSystemPointers = nullptr; // not owned
    CVec2 m_Offset;
    // Task patches applied on each upgrade path.
    uint32_t m_TaskUpgradeCounts[2] = {0, 0};

private:
    CBaseTower* m_pUserTower = nullptr; // not owned
    bool m_bSubscribed = false;
};
