#pragma once

#include <string>

class CBaseFileIO;
class CTextureLoader;

// Textures and sprite sheets by name.
class CTextureManager
{
public:
    CTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO);
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // Registers the sheets of a sprite-sheet description; false when nothing was loaded.
    bool LoadTextureXMLFile(const std::string& path, bool reducedDepth);

private:
    CTextureLoader* m_pTextureLoader;
    CBaseFileIO* m_pFileIO;
};
