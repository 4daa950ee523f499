#include "Game/Objects/UserInterface/LiveStatsDisplay.h"

#include <string>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"

namespace
{
// The number stands this far beside its icon.
constexpr float kNumberOffset = 10.0f;
// The likes row sits this far below the views row.
constexpr float kRowSpacing = 15.0f;
} // namespace

CLiveStatsDisplay::CLiveStatsDisplay(CGameSystemPointers* pointers, CEventManager* events, SPRITE_ALIGNMENT alignment,
                                     uint32_t kind)
    : m_pPointers(pointers), m_pEvents(events), m_Alignment(alignment), m_Kind(kind)
{
    if (pointers)
    {
        m_pFonts = pointers->m_pFontManager;
        m_pTextures = pointers->m_pTextureManager;
        m_pSideEvents = pointers->m_pEventManager;
    }
    // 1. Views.
    if (kind & kViews)
        m_pViewsText = AddRow("icon_views", CVec2(0.0f, 0.0f));
    // 2. Likes, below the views when they are shown.
    if (kind & kLikes)
        m_pLikesText = AddRow("icon_likes", CVec2(0.0f, m_pViewsText ? kRowSpacing : 0.0f));
    CObserver<CLiveStatsChangedEvent>::Subscribe(m_pSideEvents);
}

CLiveStatsDisplay::~CLiveStatsDisplay()
{
    CObserver<CLiveStatsChangedEvent>::Unsubscribe(CObserver<CLiveStatsChangedEvent>::GetSubscribedManager());
    DeleteChildren();
    m_pViewsText = nullptr;
    m_pLikesText = nullptr;
}

CTextObject* CLiveStatsDisplay::AddRow(const char* icon, CVec2 iconPosition)
{
    // 3. Mirrored, the number stands left of its icon.
    const bool mirrored = m_Alignment == SPRITE_ALIGNMENT_RIGHT;
    const float side = mirrored ? -1.0f : 1.0f;
    const SSpriteInfo* frame = m_pTextures ? m_pTextures->GetSpriteInfoPtr("in_game_hud", icon) : nullptr;
    auto* sprite = new CSprite(CVec2(side * iconPosition.x, iconPosition.y), frame, false);
    sprite->SetParent(this);
    auto* number = new CTextObject(CVec2(side * (iconPosition.x + kNumberOffset), iconPosition.y),
                                   m_pFonts ? m_pFonts->GetFont(STATS_FONT) : nullptr, "0");
    number->SetAlignmentXY(mirrored ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    number->SetParent(this);
    return number;
}

void CLiveStatsDisplay::HandleEvent(CLiveStatsChangedEvent* event)
{
    if (event->m_Likes >= 0 && m_pLikesText)
        m_pLikesText->SetText(std::to_string(event->m_Likes));
    if (event->m_Views >= 0 && m_pViewsText)
        m_pViewsText->SetText(std::to_string(event->m_Views));
}
