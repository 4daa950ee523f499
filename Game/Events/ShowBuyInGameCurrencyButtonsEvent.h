#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Show the currency overlay's buttons that buy the in-game currencies.
class CShowBuyInGameCurrencyButtonsEvent : public IEvent
{
};
