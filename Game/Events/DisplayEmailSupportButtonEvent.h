#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Asks the main menu to show its "EMAIL SUPPORT" button.
class DisplayEmailSupportButtonEvent : public IEvent
{
};
