#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The player's wins and losses changed as a whole (a clean slate was bought).
class CWinsLossesUpdatedEvent : public IEvent
{
};
