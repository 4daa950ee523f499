#pragma once

#include "Framework/NewFramework/Events/Event.h"

// As CAcceptedServerSaveEvent, after which the main menu was asked to restart.
class CAcceptedServerSaveEventAndRestartedMenu : public IEvent
{
};
