#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The views and likes of a watched match; a negative count means unchanged.
class CLiveStatsChangedEvent : public IEvent
{
public:
    CLiveStatsChangedEvent(int32_t views, int32_t likes) : m_Views(views), m_Likes(likes) {}

    int32_t m_Views;
    int32_t m_Likes;
};
