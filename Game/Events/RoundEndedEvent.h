#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A round of the side ended.
class CRoundEndedEvent : public IEvent
{
public:
    explicit CRoundEndedEvent(int round) : m_Round(round) {}

    int m_Round;
};
