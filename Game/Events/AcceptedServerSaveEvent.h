#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A conflict was settled without asking by taking the cloud copy of the profile.
class CAcceptedServerSaveEvent : public IEvent
{
};
