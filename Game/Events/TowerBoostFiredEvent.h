#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A side fired its tower boost; the in-game screen counts them.
class CTowerBoostFiredEvent : public IEvent
{
};
