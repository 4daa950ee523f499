#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The debug menu should read the player's data again (the balances or the profile arrived).
class CRefreshDebugMenu : public IEvent
{
};
