#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// A block of the server settings changed; the field names the block ("ruleSets", "Rooms", ...).
class CSKUFieldUpdatedEvent : public IEvent
{
public:
    explicit CSKUFieldUpdatedEvent(std::string field) : m_sField(std::move(field)) {}

    std::string m_sField;
};
