#pragma once

#include <string>

#include "Framework/NewFramework/Events/Event.h"

// Carries the name of the screen the player is on now, the game state of the online mark.
class CEvent_ScreenChange : public IEvent
{
public:
    std::string m_sScreen;
};
