#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Queued when an ad stops playing.
class CAdEndedEvent : public IEvent
{
public:
    CAdEndedEvent(bool completed, int32_t watchType) : m_bCompleted(completed), m_iWatchType(watchType) {}
    bool m_bCompleted = false;
    int32_t m_iWatchType = 0;
};
