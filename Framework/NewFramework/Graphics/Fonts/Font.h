#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Fonts/FontDefinition.h"
#include "Framework/NewFramework/Graphics/Management/ReferenceCounted.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

// A named way of drawing text: a font description with a scale, outline defaults and a fallback
// character. The font manager owns the fonts by name and text objects share them. The reference
// count (from CReferenceCounted) counts the screens using the font's page texture; 2147483647
// means it was never counted. Main thread only.
class CFont : public CReferenceCounted
{
public:
    // The white square, drawn for missing characters while the fallback is enabled.
    static constexpr uint32_t s_uDefaultFallbackCharacter = 9633;

    // The description is held weakly: the font manager's cache owns it.
    CFont(const std::string& name, float scale, const std::shared_ptr<const SFontDefinition>& definition, bool outline,
          const CRGBA& outlineColour, float outlineWidth);
    ~CFont() override = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // --- Glyphs ---
    // The description's entry for the code point. A missing entry (or description) gives the
    // fallback character's entry when asked and there is a different fallback, else a zero entry.
    SCharacterInfo GetCharacterInfo(uint32_t codePoint, bool useFallback) const;
    // Whether the description has the code point; the fallback does not count.
    bool HasCharacter(uint32_t codePoint) const;
    // Line height in design points: the description's × the scale × the sprite scale of the
    // first page's size class; 0 without a description.
    float GetLineHeight() const;
    // Empty once the cache has dropped the description.
    std::shared_ptr<const SFontDefinition> GetDefinition() const { return m_pDefinition.lock(); }

    // --- Properties ---
    const std::string& GetName() const { return m_sName; }
    float GetScale() const { return m_fScale; }
    bool GetOutline() const { return m_bOutline; }
    const CRGBA& GetOutlineColour() const { return m_OutlineColour; }
    float GetOutlineWidth() const { return m_fOutlineWidth; }
    uint32_t GetFallbackCharacter() const { return m_uFallbackCharacter; }

    // The font manager updates fonts in place when the language changes, so every text object
    // holding one sees the change.
    void SetDefinition(const std::shared_ptr<const SFontDefinition>& definition) { m_pDefinition = definition; }
    void SetScale(float scale) { m_fScale = scale; }
    void SetOutline(bool outline) { m_bOutline = outline; }
    void SetOutlineColour(const CRGBA& colour) { m_OutlineColour = colour; }
    void SetOutlineWidth(float width) { m_fOutlineWidth = width; }
    // 0: no fallback.
    void SetFallbackCharacter(uint32_t codePoint) { m_uFallbackCharacter = codePoint; }

private:
    std::weak_ptr<const SFontDefinition> m_pDefinition;
    float m_fScale;
    std::string m_sName;
    bool m_bOutline;       // drawn with the distance-field outline shader
    CRGBA m_OutlineColour; // default for text objects
    float m_fOutlineWidth; // default for text objects
    uint32_t m_uFallbackCharacter = 0;
};
