#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A profile save started writing.
class CLocalSaveEvent : public IEvent
{
};
