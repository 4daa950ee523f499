#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Game/Events/PopupEvent.h"

// The local player lost the match. The in-game screen decides the match from it and queues a copy
// (with the rewards filled in) as the lost popup.
class CLostGameEvent : public CPopupEvent
{
public:
    enum eReason : int
    {
        OutOfLives = 0,
        OutOfTowers = 1,
        Quit = 2, // surrendered
        Disconnected = 3,
        RoundLimit = 5,
    };

    explicit CLostGameEvent(int reason, std::string returnScreen = std::string())
        : CPopupEvent(ePopup_Lost), m_Reason(reason), m_Text(std::move(returnScreen))
    {
    }

    int m_Reason;
    std::string m_Text;         // where to go after the end screen; may be empty
    uint32_t m_uMedallions = 0; // filled in the queued copy
    uint64_t m_uBattlePoints = 0;
    // The relay confirmed the defeat (the message translator raised it): it is finalised at once
    // and never reported back.
    bool m_bFromNetwork = false;
};
