#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// What a start-up task is doing, for the status line under the main menu's loading spinner.
class DisplaySpinnerStatusTextEvent : public IEvent
{
public:
    explicit DisplaySpinnerStatusTextEvent(std::string text) : sText(std::move(text)) {}

    std::string sText;
};
