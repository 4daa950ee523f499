#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBaseTower;
class CGameSystemPointers;
class CWeaponTask;
struct SGameTime;
struct SWeaponInfo;

// One weapon of a tower: what it is, where it sits, whose it is, and the live tasks its firing
// produced (which it does not own: the side's task manager does).
class CWeapon
{
public:
    CWeapon() = default;
    // Each of its live tasks goes on without it.
    virtual ~CWeapon();
    CWeapon(const CWeapon&) = delete;
    CWeapon& operator=(const CWeapon&) = delete;

    // Makes tower the weapon's user; subscribe asks it to listen on its pointer bag's events.
    void SetUserTower(CBaseTower* tower, bool subscribe)
    {
        m_pUserTower = tower;
        m_bSubscribed = subscribe;
    }
    CBaseTower* GetUserTower() const { return m_pUserTower; }
    bool IsSubscribed() const { return m_bSubscribed; }

    // --- Live tasks ---
    // The task manager tells the weapon of each task it takes in and each it lets go.
    void AddTask(CWeaponTask* task);
    void RemoveTask(CWeaponTask* task);
    const std::vector<CWeaponTask*>& GetTasks() const { return m_Tasks; }

    // One fixed step.
    virtual void Process(const SGameTime& time);

    uint32_t m_Type = 0;
    SWeaponInfo* m_pWeaponInfo = nullptr;                 // the definition it was built from
    CGameSystemPointers* m_pGameSystemPointers = nullptr; // not owned
    CVec2 m_Offset;
    // Task patches applied on each upgrade path.
    uint32_t m_TaskUpgradeCounts[2] = {0, 0};
    bool m_bManuallyFired = false; // "ManuallyFired": an ability the player fires

private:
    CBaseTower* m_pUserTower = nullptr; // not owned
    bool m_bSubscribed = false;
    std::vector<CWeaponTask*> m_Tasks; // not owned, in the order added
};
