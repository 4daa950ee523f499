#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"

// The opponent's battle-card hand: its card names in hand order and, per card, whether it is
// locked (empty when the hand was first dealt). One class per side, so each side's hand display
// hears only its own.
template <int tSide> class CCardHandChangedEvent : public IEvent
{
public:
    CCardHandChangedEvent(std::vector<std::string> cards, std::vector<bool> locked)
        : m_Cards(std::move(cards)), m_Locked(std::move(locked))
    {
    }

    int m_Side = tSide;
    std::vector<std::string> m_Cards;
    std::vector<bool> m_Locked;
};

using CCardHandChangedEvent0 = CCardHandChangedEvent<0>;
using CCardHandChangedEvent1 = CCardHandChangedEvent<1>;
