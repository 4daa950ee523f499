#pragma once

class CGameSystemPointers;

// Holds the manually aimed weapons of one side; the bag steps and empties it.
class CManualWeaponManager
{
public:
    CManualWeaponManager() = default;
    virtual ~CManualWeaponManager();
    CManualWeaponManager(const CManualWeaponManager&) = delete;
    CManualWeaponManager& operator=(const CManualWeaponManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void Clear();
    // Prepares the side's manual weapons for a match; none exist yet.
    void Init() {}

    CGameSystemPointers* m_pGamePointers = nullptr;
};
