#pragma once

#include <vector>

class CBaseFileIO;
class CTextureManager;
struct SLocalisedFontInfo;

// The registry of fonts by name.
class CFontManager
{
public:
    CFontManager(CTextureManager* textures, CBaseFileIO* fileIO);
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // Adds or updates one font per entry of a language's font list.
    void AddFonts(const std::vector<SLocalisedFontInfo>& fonts);

private:
    CTextureManager* m_pTextureManager;
    CBaseFileIO* m_pFileIO;
};
