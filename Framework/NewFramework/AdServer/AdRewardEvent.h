#pragma once

#include <string>

#include "Framework/NewFramework/Events/Event.h"

// Sent when a rewarded advertisement paid out.
class CAdRewardEvent : public IEvent
{
public:
    std::string m_sZone;     // where the reward came from
    std::string m_sCurrency; // what it pays in
    unsigned m_uAmount = 0;
    unsigned m_uExtra = 0;
};
