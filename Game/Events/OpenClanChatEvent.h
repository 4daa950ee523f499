#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Asks for the clan chat to open (to share a replay there). It waits in the queue until someone
// sees it, so a request made while one screen closes reaches the next.
class COpenClanChatEvent : public IEvent
{
public:
    bool PersistsIfQueuedAndNotSeen() const override { return true; }
};
