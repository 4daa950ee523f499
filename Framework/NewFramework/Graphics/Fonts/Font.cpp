#include "Framework/NewFramework/Graphics/Fonts/Font.h"

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

CFont::CFont(const std::string& name, float scale, const std::shared_ptr<const SFontDefinition>& definition,
             bool outline, const CRGBA& outlineColour, float outlineWidth)
    : m_pDefinition(definition), m_fScale(scale), m_sName(name), m_bOutline(outline), m_OutlineColour(outlineColour),
      m_fOutlineWidth(outlineWidth)
{
}

SCharacterInfo CFont::GetCharacterInfo(uint32_t codePoint, bool useFallback) const
{
    if (const std::shared_ptr<const SFontDefinition> definition = m_pDefinition.lock())
    {
        const auto found = definition->characters.find(codePoint);
        if (found != definition->characters.end())
            return found->second;
    }
    // The fallback must differ from the code point, so a font lacking both stops here.
    if (useFallback && m_uFallbackCharacter != 0 && m_uFallbackCharacter != codePoint)
        return GetCharacterInfo(m_uFallbackCharacter, true);
    return SCharacterInfo();
}

bool CFont::HasCharacter(uint32_t codePoint) const
{
    const std::shared_ptr<const SFontDefinition> definition = m_pDefinition.lock();
    return definition && definition->characters.count(codePoint) > 0;
}

float CFont::GetLineHeight() const
{
    const std::shared_ptr<const SFontDefinition> definition = m_pDefinition.lock();
    if (!definition)
        return 0.0f;
    // Every imported description has a first page; a hand-made one without is taken as unscaled.
    const float spriteScale = definition->textures.empty() || !definition->textures[0]
                                  ? 1.0f
                                  : CTextureManager::GetSpriteScale(definition->textures[0]->m_eSize);
    return definition->fLineHeight * m_fScale * spriteScale;
}
