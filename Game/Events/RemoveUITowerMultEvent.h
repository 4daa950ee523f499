#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A factor on the shown tower costs stops applying.
class CRemoveUITowerMultEvent : public IEvent
{
public:
    explicit CRemoveUITowerMultEvent(float factor) : m_Factor(factor) {}

    float m_Factor;
};
