#pragma once

#include <memory>

class CGameSystemPointers;
class CBaseFileIO;
class CTextureManager;

// Reads the power definitions; clones share one definition cache.
class CPowerFactory
{
public:
    explicit CPowerFactory(std::shared_ptr<void> cache);
    virtual ~CPowerFactory();
    CPowerFactory(const CPowerFactory&) = delete;
    CPowerFactory& operator=(const CPowerFactory&) = delete;

    // Takes the bag and its file access and texture manager, as every definition factory does.
    void SetGameSystemPointers(CGameSystemPointers* pointers);

    CGameSystemPointers* m_pGamePointers = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
    std::shared_ptr<void> m_pCache;
};
