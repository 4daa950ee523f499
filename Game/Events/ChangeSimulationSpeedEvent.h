#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The pace of a watched game: the in-game screen multiplies its step accumulation by it; 0 pauses.
class CChangeSimulationSpeedEvent : public IEvent
{
public:
    explicit CChangeSimulationSpeedEvent(float speed) : m_fSpeed(speed) {}

    float m_fSpeed;
};
