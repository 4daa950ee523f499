#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Show the currency overlay's earn-medallions button.
class CShowEarnMedallionsEvent : public IEvent
{
};
