#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The advert asked for will not be shown (none available); whoever waits for its end goes on.
class CAdWillNotShow : public IEvent
{
};
