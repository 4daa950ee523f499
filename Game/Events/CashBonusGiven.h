#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A side's controller has just paid the side its regular income.
class CCashBonusGiven : public IEvent
{
};
