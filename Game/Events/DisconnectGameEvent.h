#pragma once

#include "Game/Events/PopupEvent.h"

// Sent by the in-game screen when a player of the live match disconnects.
class CDisconnectGameEvent : public CPopupEvent
{
public:
    CDisconnectGameEvent() : CPopupEvent(ePopup_Disconnect) {}

    // Which player left: 0 the local one, 1 the opponent.
    int m_iPlayer = 0;
};
