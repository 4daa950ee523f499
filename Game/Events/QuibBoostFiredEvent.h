#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A quib boost was fired at a side; the in-game screen counts them.
class CQuibBoostFiredEvent : public IEvent
{
};
