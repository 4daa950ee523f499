#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The last power experience multiplier was used up by a won match.
class PowerXpMultsAllConsumedEvent : public IEvent
{
};
