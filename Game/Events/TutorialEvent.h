#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The tutorial's one message. Ids 0-22 are steps the tutorial sends itself (on starts a step,
// off ends it); 23-32 are notices from the screens it points into, whose flag is ignored.
struct STutorialEvent : public IEvent
{
    STutorialEvent(int32_t id, bool on) : m_iId(id), m_bOn(on) {}

    int32_t m_iId = 0;
    bool m_bOn = false;
};
