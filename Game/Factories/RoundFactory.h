#pragma once

class CGameSystemPointers;
class CBaseFileIO;
class CTextureManager;

// Reads the round definitions.
class CRoundFactory
{
public:
    CRoundFactory() = default;
    virtual ~CRoundFactory();
    CRoundFactory(const CRoundFactory&) = delete;
    CRoundFactory& operator=(const CRoundFactory&) = delete;

    CGameSystemPointers* m_pGamePointers = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
};
