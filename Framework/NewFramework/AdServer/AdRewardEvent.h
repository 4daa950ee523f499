#pragma once

#include <string>

#include "Framework/NewFramework/Events/Event.h"

// Sent when a rewarded advertisement paid out.
class CAdRewardEvent : public IEvent
{
public:
    std::string m_sZone;
    unsigned m_uAmount = 0;
};
