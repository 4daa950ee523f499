#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Hide the currency overlay's earn-energy button.
class CHideEarnEnergyEvent : public IEvent
{
};
