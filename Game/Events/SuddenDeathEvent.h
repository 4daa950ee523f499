#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// The sudden-death countdown or its outcome, as the HUD shows it.
class CSuddenDeathEvent : public IEvent
{
public:
    explicit CSuddenDeathEvent(std::string text) : m_Text(std::move(text)) {}

    std::string m_Text;
};
