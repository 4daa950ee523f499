#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Takes back one disable request of each flagged feature.
class CEnableUIFeatureEvent : public IEvent
{
public:
    CEnableUIFeatureEvent(bool abilities, bool powers, bool sellingTowers)
        : m_bAbilities(abilities), m_bPowers(powers), m_bSellingTowers(sellingTowers)
    {
    }

    bool m_bAbilities;
    bool m_bPowers;
    bool m_bSellingTowers;
};
