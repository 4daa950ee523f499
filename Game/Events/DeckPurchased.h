#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The player has a new battle-card deck slot.
class CDeckPurchased : public IEvent
{
};
