#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Show the main menu's title.
class CShowTitleEvent : public IEvent
{
};
