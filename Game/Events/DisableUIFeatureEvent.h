#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Asks the screens to refuse the flagged features until a matching enable; requests nest.
class CDisableUIFeatureEvent : public IEvent
{
public:
    CDisableUIFeatureEvent(bool abilities, bool powers, bool sellingTowers)
        : m_bAbilities(abilities), m_bPowers(powers), m_bSellingTowers(sellingTowers)
    {
    }

    bool m_bAbilities;
    bool m_bPowers;
    bool m_bSellingTowers;
};
