#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Club membership was granted or removed.
class CClubPurchased : public IEvent
{
};
