#pragma once

class CGameSystemPointers;
struct SGameTime;

// Holds the weapon tasks of one side; the bag steps and empties it.
class CWeaponTaskManager
{
public:
    CWeaponTaskManager() = default;
    virtual ~CWeaponTaskManager();
    CWeaponTaskManager(const CWeaponTaskManager&) = delete;
    CWeaponTaskManager& operator=(const CWeaponTaskManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void Clear();
    void Process(const SGameTime& time);
    void CleanTargets();

    CGameSystemPointers* m_pGamePointers = nullptr;
};
