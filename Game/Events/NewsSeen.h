#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Sent once the news popup has shown the news; the main menu refreshes its news button.
class CNewsSeen : public IEvent
{
};
