#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"

CFontManager::CFontManager(CTextureManager* textures, CBaseFileIO* fileIO)
    : m_pTextureManager(textures), m_pFileIO(fileIO)
{
}

void CFontManager::AddFonts(const std::vector<SLocalisedFontInfo>& /*fonts*/) {}
