#pragma once

class CGameSystemPointers;

// The catalogue of premium items.
class CPremiumItemsManager
{
public:
    CPremiumItemsManager() = default;
    virtual ~CPremiumItemsManager();
    CPremiumItemsManager(const CPremiumItemsManager&) = delete;
    CPremiumItemsManager& operator=(const CPremiumItemsManager&) = delete;

    void Load();

    CGameSystemPointers* m_pGamePointers = nullptr;
};
