#pragma once

#include <memory>

class CBaseFileIO;
class CGameSystemPointers;
class CTextureManager;
struct STowerInfo;

// Reads the tower definitions.
class CTowerFactory
{
public:
    explicit CTowerFactory(std::shared_ptr<void> cache);
    virtual ~CTowerFactory();
    CTowerFactory(const CTowerFactory&) = delete;
    CTowerFactory& operator=(const CTowerFactory&) = delete;

    // The definition of a tower type, or null.
    STowerInfo* GetTowerInfo(unsigned long long towerType);
    // Stops the background builder of tower variants; nothing when it is not running.
    void StopCacheThread();
    // Checks that every category of the name table is filled.
    void ValidateState();

    CGameSystemPointers* m_pGamePointers = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
    std::shared_ptr<void> m_pCache; // the definition cache that clones share
};
