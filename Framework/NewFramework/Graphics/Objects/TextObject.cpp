#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

#include "Framework/NewFramework/Graphics/Fonts/Font.h"

CTextObject::CTextObject(const std::shared_ptr<CFont>& font, const std::string& text) : m_pFont(font)
{
    SetText(text);
}

void CTextObject::SetText(const std::string& text)
{
    m_sText = text;
    m_bVerticesStale = true;
}

void CTextObject::SetAlignmentX(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetAlignmentX(alignment);
    m_bVerticesStale = true;
}

void CTextObject::SetAlignmentY(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetAlignmentY(alignment);
    m_bVerticesStale = true;
}
