#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CFont;

// A UTF-8 text in a bitmap font. So far it keeps its font and text and marks its layout for
// rebuilding when either or the alignment changes; it lays out and draws nothing.
class CTextObject : public CBasePositionableObject
{
public:
    // At the origin.
    CTextObject(const std::shared_ptr<CFont>& font, const std::string& text);

    virtual void SetText(const std::string& text);
    const std::string& GetText() const { return m_sText; }
    const std::shared_ptr<CFont>& GetFont() const { return m_pFont; }

    // Alignment also moves the glyphs, so the layout is rebuilt.
    void SetAlignmentX(SPRITE_ALIGNMENT alignment) override;
    void SetAlignmentY(SPRITE_ALIGNMENT alignment) override;

    bool AreVerticesStale() const { return m_bVerticesStale; }

private:
    std::string m_sText;
    std::shared_ptr<CFont> m_pFont; // shared with the font manager
    bool m_bVerticesStale = true;
};
