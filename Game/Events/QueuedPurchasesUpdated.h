#pragma once

#include "Framework/NewFramework/Events/Event.h"

// One queued purchase was granted.
class CQueuedPurchasesUpdated : public IEvent
{
};
