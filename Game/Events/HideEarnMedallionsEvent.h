#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Hide the currency overlay's earn-medallions button.
class CHideEarnMedallionsEvent : public IEvent
{
};
