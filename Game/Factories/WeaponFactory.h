#pragma once

#include <memory>

class CGameSystemPointers;
class CBaseFileIO;
class CTextureManager;

// Reads the weapon definitions; clones share one definition cache.
class CWeaponFactory
{
public:
    explicit CWeaponFactory(std::shared_ptr<void> cache);
    virtual ~CWeaponFactory();
    CWeaponFactory(const CWeaponFactory&) = delete;
    CWeaponFactory& operator=(const CWeaponFactory&) = delete;

    CGameSystemPointers* m_pGamePointers = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
    std::shared_ptr<void> m_pCache;
};
