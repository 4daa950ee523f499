#pragma once

#include <cstdint>

#include "Game/Events/PopupEvent.h"

// The local side won the match. The in-game screen decides the match from it and queues a copy
// (with the rewards filled in) as the won popup.
class CWonGameEvent : public CPopupEvent
{
public:
    enum eReason : int
    {
        OpponentLost = 0,
        OpponentDisconnected = 1,
        OpponentSurrendered = 2,
    };

    // Raised events carry no rewards: the screen fills them in its queued copy.
    CWonGameEvent(uint64_t medallions, uint64_t battlePoints, int reason)
        : CPopupEvent(ePopup_Won), m_First(medallions), m_Second(battlePoints), m_Reason(reason)
    {
    }

    uint64_t m_First;  // medallions earned
    uint64_t m_Second; // battle points earned
    int m_Reason;
    // Told by the relay: the opponent's defeat reached it first, so it decides the match even
    // over a defeat of our own that still waits for the relay's answer.
    bool m_bFromRelay = false;
};
