#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Network reachability as the platform reports it; this platform reports only 0 and 2.
enum eREACH_Availability : int
{
    REACH_NOT_REACHABLE = 0,
    REACH_REACHABLE = 1,
    REACH_REACHABLE_LOCAL = 2, // a local network or Wi-Fi
    REACH_REACHABLE_CELLULAR = 3
};

// Sent by the application whenever the platform reports a change of reachability.
class CEvent_ReachabilityChanged_iOSOnly : public IEvent
{
public:
    explicit CEvent_ReachabilityChanged_iOSOnly(eREACH_Availability availability) : m_eAvailability(availability) {}

    eREACH_Availability m_eAvailability;
};
