#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The card placement screen closed: the HUD brings the card hand back.
class CCardPlacementDone : public IEvent
{
};
