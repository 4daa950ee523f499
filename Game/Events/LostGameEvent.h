#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// A side lost the match; the in-game screen shows it as a popup and decides the match.
class CLostGameEvent : public IEvent
{
public:
    enum eReason : int
    {
        OutOfLives = 0,
        OutOfTowers = 1,
        Quit = 2,
    };
    static constexpr int kPopupValue = 6;

    explicit CLostGameEvent(int reason, std::string text = std::string()) : m_Reason(reason), m_Text(std::move(text)) {}

    int m_PopupValue = kPopupValue;
    int m_Reason;
    std::string m_Text;
    bool m_bFromNetwork = false; // received from the opponent; not reported back
};
