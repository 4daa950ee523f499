#pragma once

#include <memory>

class CBaseFileIO;
class CGameSystemPointers;
class CTextureManager;

// Reads the quib definitions.
class CQuibFactory
{
public:
    explicit CQuibFactory(std::shared_ptr<void> cache);
    virtual ~CQuibFactory();
    CQuibFactory(const CQuibFactory&) = delete;
    CQuibFactory& operator=(const CQuibFactory&) = delete;

    CGameSystemPointers* m_pGamePointers = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
    std::shared_ptr<void> m_pCache; // the definition cache that clones share
};
