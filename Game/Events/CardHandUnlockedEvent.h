#pragma once

#include "Framework/NewFramework/Events/Event.h"

// One or more locked slots of the side's battle-card hand were unlocked in this step.
class CardHandUnlockedEvent : public IEvent
{
};
