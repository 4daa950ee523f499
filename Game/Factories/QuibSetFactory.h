#pragma once

class CGameSystemPointers;
class CBaseFileIO;
class CTextureManager;

// Reads the quib send set definitions.
class CQuibSetFactory
{
public:
    CQuibSetFactory() = default;
    virtual ~CQuibSetFactory();
    CQuibSetFactory(const CQuibSetFactory&) = delete;
    CQuibSetFactory& operator=(const CQuibSetFactory&) = delete;

    CGameSystemPointers* m_pGamePointers = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
};
