#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Events/LiveStatsChangedEvent.h"

class CEventManager;
class CFontManager;
class CGameSystemPointers;
class CTextObject;
class CTextureManager;

// The viewers and likes of a watched match beside their icons, kept current from
// CLiveStatsChangedEvent on the side's own event manager. Built for some of the counts only, it
// shows and follows only those; mirrored (right alignment) the numbers stand left of their icons.
class CLiveStatsDisplay : public CBasePositionableObject, public CObserver<CLiveStatsChangedEvent>
{
public:
    // The font the statistics are written in; the HUD adds it to its assets.
    static constexpr const char* STATS_FONT = "vudadure_22_black_stroke";
    // The counts a display shows, as bits.
    static constexpr uint32_t kViews = 1u << 0;
    static constexpr uint32_t kLikes = 1u << 1;
    // Every kind of statistic.
    static constexpr uint32_t kAllStatistics = 255;

    // Subscribes on the event manager of `pointers` (the side's), not on `events`.
    CLiveStatsDisplay(CGameSystemPointers* pointers, CEventManager* events, SPRITE_ALIGNMENT alignment, uint32_t kind);
    ~CLiveStatsDisplay() override;

    // A count of 0 or more replaces its number; a negative one leaves it.
    void HandleEvent(CLiveStatsChangedEvent* event) override;

    CGameSystemPointers* GetPointers() const { return m_pPointers; }
    CEventManager* GetEvents() const { return m_pEvents; }
    SPRITE_ALIGNMENT GetAlignment() const { return m_Alignment; }
    uint32_t GetKind() const { return m_Kind; }
    // The two numbers; null when the display was not built for that count.
    CTextObject* GetViewsText() const { return m_pViewsText; }
    CTextObject* GetLikesText() const { return m_pLikesText; }

private:
    // One row: the icon at `iconPosition` and its number 10 points beside it.
    CTextObject* AddRow(const char* icon, CVec2 iconPosition);

    CGameSystemPointers* m_pPointers;
    CEventManager* m_pEvents;
    CFontManager* m_pFonts = nullptr;
    CTextureManager* m_pTextures = nullptr;
    CEventManager* m_pSideEvents = nullptr;
    SPRITE_ALIGNMENT m_Alignment;
    uint32_t m_Kind;
    CTextObject* m_pViewsText = nullptr; // a child; absent without its bit
    CTextObject* m_pLikesText = nullptr; // a child; absent without its bit
};
