#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The queued purchases were granted.
class CQueuedPurchasesCompleted : public IEvent
{
};
