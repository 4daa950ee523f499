#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Show the currency overlay's earn-energy button.
class CShowEarnEnergyEvent : public IEvent
{
};
