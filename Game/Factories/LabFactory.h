#pragma once

class CGameSystemPointers;
class CBaseFileIO;
class CTextureManager;

// Reads the lab definitions.
class CLabFactory
{
public:
    CLabFactory() = default;
    virtual ~CLabFactory();
    CLabFactory(const CLabFactory&) = delete;
    CLabFactory& operator=(const CLabFactory&) = delete;

    CGameSystemPointers* m_pGamePointers = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
};
