#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// Something outside the match (a tournament's next match) asks the player to leave it: the HUD
// asks to surrender first and then goes to the destination.
class CMoveToMainMenuEvent : public IEvent
{
public:
    explicit CMoveToMainMenuEvent(std::string destination = std::string()) : m_Destination(std::move(destination)) {}
    std::string m_Destination; // a screen name; empty for the main menu
};
