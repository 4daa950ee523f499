#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A side's money multipliers changed.
class CChangedMoneyMultEvent : public IEvent
{
};
