#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Asks the main menu to save the profile and upload it at once.
class CRequestSaveEvent : public IEvent
{
};
