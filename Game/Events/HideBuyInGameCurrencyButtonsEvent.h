#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Hide the currency overlay's buttons that buy the in-game currencies.
class CHideBuyInGameCurrencyButtonsEvent : public IEvent
{
};
