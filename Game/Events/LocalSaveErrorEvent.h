#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A profile save could not write, read back or put its file in place.
class CLocalSaveErrorEvent : public IEvent
{
};
