#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The player tried to use a power without the energy it costs.
class COutOfEnergyEvent : public IEvent
{
};
