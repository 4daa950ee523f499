#pragma once

#include "Game/Events/BaseTowerEvent.h"

// A placed tower's stat modifiers were recombined.
class CTowerModifierApplied : public CBaseTowerEvent
{
public:
    using CBaseTowerEvent::CBaseTowerEvent;
};
