#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusText.h"

CPlayerOnlineStatusText::CPlayerOnlineStatusText(const std::shared_ptr<CFont>& font, std::string userId,
                                                 CGameSystemPointers* pointers)
    : CTextObject(font, GetStatusText(STATUS_OFFLINE)), CPlayerOnlineStatus(std::move(userId), pointers)
{
    SetColour(GetStatusColour(STATUS_OFFLINE), 0);
}

void CPlayerOnlineStatusText::Process(const SGameTime& time)
{
    ProcessStatus(time);
}

void CPlayerOnlineStatusText::StatusChanged()
{
    const eStatus status = GetStatus();
    SetText(GetStatusText(status));
    SetColour(GetStatusColour(status), 0);
}
