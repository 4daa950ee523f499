#pragma once

#include <string>

#include "Framework/NewFramework/Events/Event.h"

// Asks the application to queue an in-game notification banner.
class CQueueNotificationEvent : public IEvent
{
public:
    std::string m_sText;
};
