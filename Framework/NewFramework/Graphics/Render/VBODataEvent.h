#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The render thread filled a buffer for the request with this id.
class CVBODataEvent : public IEvent
{
public:
    explicit CVBODataEvent(uint32_t id_) : id(id_) {}

    uint32_t id;
};
