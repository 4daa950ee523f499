#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"

// The render thread created a buffer for the request with this id.
class CVBOCreatedEvent : public IEvent
{
public:
    CVBOCreatedEvent(uint32_t id_, eBufferTarget target_, uint32_t buffer_) : id(id_), target(target_), buffer(buffer_)
    {
    }

    uint32_t id;
    eBufferTarget target;
    uint32_t buffer; // the OpenGL buffer name
};
