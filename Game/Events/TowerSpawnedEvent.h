#pragma once

#include "Game/Events/BaseTowerEvent.h"

// A tower was added to a side (a power's hidden host is not announced).
class CTowerSpawnedEvent : public CBaseTowerEvent
{
public:
    using CBaseTowerEvent::CBaseTowerEvent;
};
