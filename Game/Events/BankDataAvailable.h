#pragma once

#include <string>

#include "Framework/NewFramework/Events/Event.h"

// Sent when a bank-data record has its balances (the player's, or the device's when global).
class CBankDataAvailable : public IEvent
{
public:
    std::string m_sUserId;
    bool m_bGlobal = false;
};
