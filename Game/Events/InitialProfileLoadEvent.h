#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Sent once the player profile has been loaded for the first time.
class CInitialProfileLoadEvent : public IEvent
{
};
