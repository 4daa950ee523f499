#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Sent by the application after the display changed size; it carries nothing, observers read the
// display globals again.
class ScreenResizedEvent : public IEvent
{
};
