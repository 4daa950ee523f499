#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Hide the main menu's title.
class CHideTitleEvent : public IEvent
{
};
