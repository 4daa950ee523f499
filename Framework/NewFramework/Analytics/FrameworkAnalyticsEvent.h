#pragma once

#include <string>

#include "Framework/NewFramework/Events/Event.h"

// Sent by engine code that wants the game to report an analytics event.
class CFrameworkAnalyticsEvent : public IEvent
{
public:
    std::string m_sName;
};
