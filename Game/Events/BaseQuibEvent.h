#pragma once

#include "Framework/NewFramework/Events/Event.h"

class CQuib;

// The base of the quib events: the quib they are about. Sent at once on the side's event manager.
class CBaseQuibEvent : public IEvent
{
public:
    explicit CBaseQuibEvent(CQuib* quib) : m_pQuib(quib) {}

    CQuib* m_pQuib;
};
