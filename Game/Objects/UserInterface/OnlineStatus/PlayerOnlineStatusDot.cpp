#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusDot.h"

CPlayerOnlineStatusDot::CPlayerOnlineStatusDot(SSpriteInfo* sprite, std::string userId, CGameSystemPointers* pointers)
    : CSprite(CVec2(), sprite, false), CPlayerOnlineStatus(std::move(userId), pointers)
{
    SetColour(GetStatusColour(STATUS_OFFLINE), SPRITE_CORNER_ALL);
}

CPlayerOnlineStatusDot::CPlayerOnlineStatusDot(SSpriteInfo* availableSprite, SSpriteInfo* busySprite,
                                               SSpriteInfo* offlineSprite, std::string userId,
                                               CGameSystemPointers* pointers)
    : CSprite(CVec2(), offlineSprite, false), CPlayerOnlineStatus(std::move(userId), pointers),
      m_pAvailableSprite(availableSprite), m_pBusySprite(busySprite), m_pOfflineSprite(offlineSprite)
{
    SetColour(CRGBA(255, 255, 255, 255), SPRITE_CORNER_ALL);
}

void CPlayerOnlineStatusDot::Process(const SGameTime& time)
{
    ProcessStatus(time);
}

SSpriteInfo* CPlayerOnlineStatusDot::GetSpriteFor(eStatus status) const
{
    switch (status)
    {
    case STATUS_IN_BATTLE:
        return m_pBusySprite;
    case STATUS_ONLINE:
        return m_pAvailableSprite;
    case STATUS_OFFLINE:
        break;
    }
    return m_pOfflineSprite;
}

void CPlayerOnlineStatusDot::StatusChanged()
{
    const eStatus status = GetStatus();
    if (SSpriteInfo* sprite = GetSpriteFor(status))
        SetTexture(sprite, true);
    else
        SetColour(GetStatusColour(status), SPRITE_CORNER_ALL);
}
