#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A spawn modifier was added to a side, or one or more ran out in a step.
class CQuibSpawnModifiersChanged : public IEvent
{
};
