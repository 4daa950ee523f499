#pragma once

#include <memory>

class CBaseFileIO;
class CGameSystemPointers;
class CTextureManager;

// Reads the upgrade definitions.
class CUpgradeFactory
{
public:
    CUpgradeFactory() = default;
    virtual ~CUpgradeFactory();
    CUpgradeFactory(const CUpgradeFactory&) = delete;
    CUpgradeFactory& operator=(const CUpgradeFactory&) = delete;

    CGameSystemPointers* m_pGamePointers = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
};
