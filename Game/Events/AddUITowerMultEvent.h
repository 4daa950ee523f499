#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A factor on the tower costs that the battle-card display shows starts to apply.
class CAddUITowerMultEvent : public IEvent
{
public:
    explicit CAddUITowerMultEvent(float factor) : m_Factor(factor) {}

    float m_Factor;
};
